#pragma once

#include <span>
#include <string_view>

namespace akkharin {

// A font code is a plain int so that any value can be stored in it; only these five name a font.
using TargetFont = int;

enum : TargetFont {
    fontCSX = 1,
    fontLeedsBit = 2,
    fontTimesNorman = 3,
    fontVriRomanPali = 4,
    fontSktTimes = 5,
};

struct Substitution {
    std::string_view pattern;
    std::string_view replacement;
};

// The rows of one font, in the order in which they are applied.
using TransliterationTable = std::span<const Substitution>;

// The table of a font, or an empty table for a code that names no font.
TransliterationTable GetTransliterationTable(TargetFont font);

}  // namespace akkharin
