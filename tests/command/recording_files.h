#pragma once

#include <memory>
#include <optional>
#include <string>

#include "convert_dialogue_files.h"
#include "support/faulty_file.h"
#include "timeline.h"

namespace akkharin::test {

// The real files on disk, opened as the program opens them, with every open and every call made
// to them on the timeline ("open input", "output.Truncate"), and one chosen call made to fail.
class RecordingFiles final : public ConvertDialogueFiles {
  public:
    explicit RecordingFiles(Timeline& timeline, std::optional<Fault> fault = std::nullopt);

    std::unique_ptr<TextReader> OpenInput(const std::string& path) override;
    std::unique_ptr<TextWriter> OpenOutput(const std::string& path) override;

  private:
    Timeline& m_timeline;
    FileCalls m_calls;
};

}  // namespace akkharin::test
