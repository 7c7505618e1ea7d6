#pragma once

#include <string>

#include "akkharin/fonts.h"

namespace akkharin::wine {

// What the engine makes of input for font, converted here in memory by the same ConvertTextFile
// that the program runs on its files.
std::string ExpectedConversion(const std::string& input, TargetFont font);

}  // namespace akkharin::wine
