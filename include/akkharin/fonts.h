#pragma once

// The five 8-bit Pali fonts, by the codes that the Windows program's font dialog and the registry
// of schemes (engine/schemes/) both give them.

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

}  // namespace akkharin
