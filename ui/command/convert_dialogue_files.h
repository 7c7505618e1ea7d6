#pragma once

#include <memory>
#include <string>

#include "akkharin/text_file.h"

namespace akkharin {

// How the convert dialogue opens its two files: on disk in the program, through a recording layer
// in tests, which watch the order of opens and closes and make chosen calls fail.
class ConvertDialogueFiles {
  public:
    virtual ~ConvertDialogueFiles() = default;

    // Null when the file does not open; the dialogue reports that itself.
    virtual std::unique_ptr<TextReader> OpenInput(const std::string& path) = 0;
    // Created if missing, never emptied here.
    virtual std::unique_ptr<TextWriter> OpenOutput(const std::string& path) = 0;
};

// The files on disk, held for exclusive use while open.
class DiskFiles final : public ConvertDialogueFiles {
  public:
    std::unique_ptr<TextReader> OpenInput(const std::string& path) override;
    std::unique_ptr<TextWriter> OpenOutput(const std::string& path) override;
};

}  // namespace akkharin
