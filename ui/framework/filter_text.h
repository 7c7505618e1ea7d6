#pragma once

#include <string>
#include <string_view>

namespace akkharin {

// A picker filter is written as "Description|pattern|...|" with an empty item ending the list;
// the system's pickers take the same items separated by NUL characters. Returns that form, every
// '|' turned into a NUL; the text given is left as it is.
std::string PickerFilterFromBars(std::string_view filter);

}  // namespace akkharin
