#include "framework/module_names.h"

namespace akkharin {

namespace {

// Index where the file name starts: after the last directory separator or drive colon.
std::size_t FileNameStart(std::string_view path) {
    const std::size_t separator = path.find_last_of("\\/:");
    return separator == std::string_view::npos ? 0 : separator + 1;
}

// Index of the full stop that starts the file's extension, or npos when the name has none. A dot
// in a directory name is not an extension.
std::size_t ExtensionStart(std::string_view path) {
    const std::size_t dot = path.rfind('.');
    return dot != std::string_view::npos && dot >= FileNameStart(path) ? dot
                                                                       : std::string_view::npos;
}

}  // namespace

std::string ApplicationNameFromPath(std::string_view exePath) {
    const std::size_t start = FileNameStart(exePath);
    const std::size_t dot = ExtensionStart(exePath);
    const std::size_t end = dot == std::string_view::npos ? exePath.size() : dot;
    return std::string(exePath.substr(start, end - start));
}

std::string HelpPathFromPath(std::string_view exePath) {
    return std::string(exePath.substr(0, ExtensionStart(exePath))) + ".HLP";
}

}  // namespace akkharin
