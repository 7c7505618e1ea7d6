#pragma once

#include <optional>
#include <string>

namespace akkharin {

// The system's open-file and save-file pickers, modal to the main window and centred over it.
// `filter` is written with '|' ("Text Files (*.txt)|*.txt||"). The name field starts as "*.txt",
// a name typed without extension gets ".txt", and the picker itself tests nothing: the file and
// its folder need not exist, and choosing an existing file to save asks no question. Returns the
// full path chosen, or nullopt for any end but OK (a path longer than 259 characters included).
std::optional<std::string> PickFileToOpen(const std::string& filter);
std::optional<std::string> PickFileToSave(const std::string& filter);

}  // namespace akkharin
