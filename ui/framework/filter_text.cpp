/*
 * Swaps separators in a copy, so the length stays and embedded NULs survive.
 */
#include "framework/filter_text.h"

#include <algorithm>

namespace akkharin {

std::string PickerFilterFromBars(std::string_view filter) {
    std::string items(filter);
    std::replace(items.begin(), items.end(), '|', '\0');
    return items;
}

}  // namespace akkharin
