#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "convert_dialogue_files.h"
#include "timeline.h"

namespace akkharin::test {

// The call that is made to fail, such as the 2nd "input.Read" (the name is a literal).
struct Fault {
    std::string_view call;
    int nth = 1;
};

// The real files on disk, each wrapped so that every open, read, write, truncate and close lands on
// the timeline ("open input", "output.Truncate"), and one chosen call can be made to fail; a
// failing call is written with " (fails)" after it.
class RecordingFiles final : public ConvertDialogueFiles {
  public:
    explicit RecordingFiles(Timeline& timeline, std::optional<Fault> fault = std::nullopt);

    std::unique_ptr<TextReader> OpenInput(const std::string& path) override;
    std::unique_ptr<TextWriter> OpenOutput(const std::string& path) override;

    // Records the call; true when it is the one to fail.
    bool Record(const std::string& call);

  private:
    Timeline& m_timeline;
    std::optional<Fault> m_fault;
    std::map<std::string, int> m_calls;
};

}  // namespace akkharin::test
