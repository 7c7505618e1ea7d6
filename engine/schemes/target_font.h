#pragma once

#include <span>
#include <string_view>

#include "akkharin/fonts.h"

namespace akkharin {

struct Substitution {
    std::string_view pattern;
    std::string_view replacement;
};

// The rows of one font, in the order in which they are applied.
using TransliterationTable = std::span<const Substitution>;

// The table of a font, or an empty table for a code that names no font.
TransliterationTable GetTransliterationTable(TargetFont font);

}  // namespace akkharin
