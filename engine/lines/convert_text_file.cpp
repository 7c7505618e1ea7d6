#include <algorithm>
#include <string>

#include "akkharin/text_file.h"
#include "lines/transliterate.h"
#include "schemes/target_font.h"

namespace akkharin {

namespace {

// A line read holds no LF, and converting it only puts replacements in, so only a replacement can
// bring one in.
bool ReplacementsHoldNoLf(TransliterationTable table) {
    return std::none_of(table.begin(), table.end(), [](const Substitution& row) {
        return row.replacement.find('\n') != std::string_view::npos;
    });
}

}  // namespace

void ConvertTextFile(TextReader& input, TextWriter& output, TargetFont font) {
    const bool linesHoldNoLf = ReplacementsHoldNoLf(GetTransliterationTable(font));
    // One string serves every line, so a file of short lines costs no allocation per line.
    std::string line;
    while (input.ReadLine(line)) {
        TransliterateLine(font, line);
        if (linesHoldNoLf) {
            output.WriteLineWithoutLf(line);
        } else {
            output.WriteLine(line);
        }
    }
}

}  // namespace akkharin
