#pragma once

#include <chrono>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "cli_error.h"

namespace akkharin::cli {

// LibreOffice, run headless to read and write the old formats that no library of ours reads.
struct LibreOffice {
    std::string program;    // soffice
    std::string profile;    // a folder of our own, so that no other LibreOffice is met
    std::string temporary;  // its TMPDIR, inside our folder, so that it leaves nothing elsewhere
    std::string home;       // its HOME and the XDG folders in it, for the same reason
    std::string folder;     // our folder, removed by the watchdog when we are killed
};

// A folder of ours that LibreOffice is shown at another path, in a mount namespace of its own: the
// input's own folder, so that it reads and writes our copies as it would the files where the input
// lies. Where no such namespace can be made, it is given the folder's own paths.
struct FolderView {
    std::string folder;
    std::string at;
};

// A run of LibreOffice that ended as it does only when it cannot work: a status but 0, or a
// signal. said is what it printed.
class LibreOfficeFailed : public CliError {
  public:
    LibreOfficeFailed(const std::string& message, std::string said)
        : CliError(message), m_said(std::move(said)) {}
    const std::string& said() const { return m_said; }

  private:
    std::string m_said;
};

// soffice as AKKHARIN_SOFFICE names it, else as found on PATH; nothing when there is none.
std::optional<std::string> FindLibreOffice();

// Why AKKHARIN_SOFFICE_TIMEOUT cannot be used, or empty when it is unset or a whole number of
// seconds from 1 to a day.
std::string LibreOfficeTimeoutProblem();

// How long a run of LibreOffice may take for files: AKKHARIN_SOFFICE_TIMEOUT seconds when set,
// else a minute and ten seconds a file (its start-up takes a few seconds, a large file a few more).
std::chrono::seconds LibreOfficeTimeLimit(std::size_t files);

// Converts each file into outdir, named as the file with the extension of `filter` ("docx",
// "odt", "doc:MS Word 97", "rtf"), in one run of LibreOffice, through view when one is given. A
// file that LibreOffice cannot read simply has no result. Returns what LibreOffice printed. Throws
// LibreOfficeFailed when it failed, and CliError when the run is past its time limit (it is
// stopped then) or a signal came; `what` names
// the files in the message. However the run ends, every process of LibreOffice's has ended on
// return, and if this program is killed outright a watchdog ends them and removes office.folder.
std::string RunLibreOffice(const LibreOffice& office, std::span<const std::string> files,
                           std::string_view filter, const std::string& outdir,
                           const std::string& what, const FolderView* view = nullptr);

// The lines of what LibreOffice printed that have something on them, without the blanks and
// carriage returns at their ends; they point into `said`.
std::vector<std::string_view> SaidLines(std::string_view said);

}  // namespace akkharin::cli
