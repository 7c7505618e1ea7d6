/*
 * Passes each open straight to the text file functions and returns their result unchanged.
 */
#include "convert_dialogue_files.h"

namespace akkharin {

std::unique_ptr<TextReader> DiskFiles::OpenInput(const std::string& path) {
    return OpenTextReader(path);
}

std::unique_ptr<TextWriter> DiskFiles::OpenOutput(const std::string& path) {
    return OpenTextWriter(path);
}

}  // namespace akkharin
