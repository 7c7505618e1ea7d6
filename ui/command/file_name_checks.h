#pragma once

#include <string_view>

namespace akkharin {

// The text after the last full stop of the path's file name, without that full stop; empty when the
// file name has none. Both '\\' and '/' end a folder name, as they do on Windows.
std::string_view FileExtension(std::string_view path);

// True when the extension is "txt" in any mix of ASCII letter case.
bool HasTextFileExtension(std::string_view path);

// The two picked paths name the same file only when they are spelt exactly alike, letter case
// included; other spellings of one file are caught when the output fails to open beside the input.
bool AreSameFileName(std::string_view inputPath, std::string_view outputPath);

}  // namespace akkharin
