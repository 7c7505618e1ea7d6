#include "convert_text_file.h"

#include <string>

#include "transliterate.h"

namespace akkharin {

void ConvertTextFile(TextReader& input, TextWriter& output, TargetFont font) {
    // One string serves every line, so a file of short lines costs no allocation per line.
    std::string line;
    while (input.ReadLine(line)) {
        TransliterateLine(font, line);
        output.WriteLine(line);
    }
}

}  // namespace akkharin
