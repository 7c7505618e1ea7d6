#pragma once

// A deliberately plain model of line conversion, written straight from the rule with nothing
// clever in it, to check the engine against. Slow by design: each replacement shifts the tail.

#include <string>
#include <string_view>

#include "schemes/target_font.h"

namespace akkharin::test {

inline void NaiveReplaceAll(std::string& text, std::string_view pattern,
                            std::string_view replacement) {
    if (pattern.empty()) {
        return;
    }
    std::size_t at = text.find(pattern);
    while (at != std::string::npos) {
        text.replace(at, pattern.size(), replacement);
        at = text.find(pattern, at + replacement.size());
    }
}

inline void NaiveTransliterateLine(TargetFont font, std::string& line) {
    for (const Substitution& row : GetTransliterationTable(font)) {
        NaiveReplaceAll(line, row.pattern, row.replacement);
    }
}

}  // namespace akkharin::test
