#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace akkharin::cli {

// How far a long run has come, on one line of standard error that rewrites itself in place, as
// `dd status=progress` and `pv` show it: "  412 MB of 1.0 GB (40%), 690 MB/s, 1 s left" for one
// file, "  7 of 20 files, 120 MB, 650 MB/s, 2 s left" for several. Nothing is shown in the first
// second, so that a quick run prints nothing, and then at most four times a second. The line is
// taken off before any message is printed (Complain does it), and at the end, whatever the end.
//
// The bytes counted are those of the input converted: a text file's as the conversion reads
// them, a document's once it is converted (it is converted whole).
class Progress {
  public:
    using Clock = std::chrono::steady_clock;

    // shown: whether the line may be drawn at all (see ShowsProgress). files: how many files the
    // run converts; totalBytes: their sizes together, when every one has a size.
    Progress(bool shown, std::size_t files, std::optional<std::uint64_t> totalBytes);
    Progress(const Progress&) = delete;
    Progress& operator=(const Progress&) = delete;
    ~Progress();

    // Bytes of the current file read by its conversion. Called for every block read, so it only
    // looks at the clock unless the line is due.
    void Read(std::size_t bytes) {
        m_done += bytes;
        Tick();
    }
    // The current file is finished, converted or not; its size, when known, counts as done.
    void FileDone(std::optional<std::uint64_t> size);
    // Redraws the line when it is due, for waits in which nothing is read.
    void Tick() {
        if (m_shown && Clock::now() >= m_nextDraw) {
            Draw();
        }
    }
    // Takes the line off the terminal, if it is up; the next draw puts it back.
    void Clear();

    // The run's progress, whose line every message takes off first; null when there is none.
    static Progress* Current();

  private:
    void Draw();

    bool m_shown;
    std::size_t m_files;
    std::optional<std::uint64_t> m_totalBytes;
    std::size_t m_filesDone = 0;
    std::uint64_t m_done = 0;
    std::uint64_t m_doneBeforeFile = 0;  // of the files finished
    Clock::time_point m_start;
    Clock::time_point m_nextDraw;
    std::size_t m_drawnWidth = 0;  // of the line on the terminal; 0 when none is up
};

// What the line says, from where the run stands.
struct ProgressFigures {
    std::size_t files = 1;  // in the run
    std::size_t filesDone = 0;
    std::uint64_t bytesDone = 0;
    std::optional<std::uint64_t> totalBytes;  // unknown for a pipe
    double seconds = 0;                       // since the run began
};
// "  412 MB of 1.0 GB (40%), 690 MB/s, 1 s left", "  412 MB, 690 MB/s" when the total is not
// known, "  7 of 20 files, 120 MB, 650 MB/s, 2 s left" for several files.
std::string ProgressText(const ProgressFigures& figures);

// Whether a progress line may be shown at all: standard error is a terminal and not --quiet, and
// neither the text read (typed at the terminal) nor the text written (to standard output, on the
// terminal) would be mixed up with it.
bool ShowsProgress(bool quiet, bool inputIsStandardInput, bool outputIsStandardOutput);

// The bytes a conversion will read from an input, when it is a regular file: standard input from
// its offset, "-" naming it.
std::optional<std::uint64_t> InputSize(const std::string& path);

// Takes the line off the terminal from a signal handler, if one is up: async-signal-safe.
void ClearProgressFromSignal();

}  // namespace akkharin::cli
