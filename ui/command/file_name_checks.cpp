/*
 * Judges paths by their spelling alone, without touching the disk.
 */
#include "file_name_checks.h"

#include <algorithm>

#include "akkharin/ascii.h"

namespace akkharin {

std::string_view FileExtension(std::string_view path) {
    const std::size_t lastSeparator = path.find_last_of("\\/");
    const std::string_view fileName =
        lastSeparator == std::string_view::npos ? path : path.substr(lastSeparator + 1);
    // Searching the file name alone keeps a folder's dot out: "a.b/notes" has no extension.
    const std::size_t lastDot = fileName.rfind('.');
    return lastDot == std::string_view::npos ? std::string_view{} : fileName.substr(lastDot + 1);
}

bool HasTextFileExtension(std::string_view path) {
    constexpr std::string_view kText = "txt";
    const std::string_view extension = FileExtension(path);
    // Given both ends of each range, std::equal also compares lengths, so "tx" and "txtx" fail.
    return std::equal(extension.begin(), extension.end(), kText.begin(), kText.end(),
                      [](char a, char b) { return AsciiLower(a) == b; });
}

bool AreSameFileName(std::string_view inputPath, std::string_view outputPath) {
    return inputPath == outputPath;
}

}  // namespace akkharin
