#pragma once

#include <string>
#include <string_view>

#include "akkharin/fonts.h"

namespace akkharin {

// Replaces every occurrence of pattern, leftmost first and never overlapping, in one linear pass.
// Inserted bytes are not looked at again. An empty pattern leaves the text unchanged.
void ReplaceAll(std::string& text, std::string_view pattern, std::string_view replacement);

// Applies the font's table to the line, one complete ReplaceAll pass per row in table order.
void TransliterateLine(TargetFont font, std::string& line);

}  // namespace akkharin
