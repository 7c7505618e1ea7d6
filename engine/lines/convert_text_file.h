#pragma once

#include "schemes/target_font.h"
#include "lines/text_stream.h"

namespace akkharin {

// Converts every line of input into output, each followed by a line break. Both streams stay open;
// a FileError from reading or writing leaves at once.
void ConvertTextFile(TextReader& input, TextWriter& output, TargetFont font);

}  // namespace akkharin
