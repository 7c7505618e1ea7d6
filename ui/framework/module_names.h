#pragma once

#include <string>
#include <string_view>

namespace akkharin {

// The names the program takes from its own executable, given the executable's full path.

// The file name without directory or extension: "C:\Tools\Akkharin.exe" gives "Akkharin". It
// captions every message box.
std::string ApplicationNameFromPath(std::string_view exePath);

// The same path with the file's extension replaced by ".HLP" (added when the file has none).
std::string HelpPathFromPath(std::string_view exePath);

}  // namespace akkharin
