#pragma once

#include <optional>
#include <string_view>

#include "detection/scheme_detection.h"

namespace akkharin {

// A text in one of the scripts, told by its letters: valid UTF-8 in which one script's letters
// outnumber the Roman Pali letters and every other script's. Null for any other text, which the
// detection of the Roman schemes then weighs.
std::optional<SchemeGuess> DetectScript(std::string_view sample);

}  // namespace akkharin
