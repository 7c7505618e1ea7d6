#pragma once

// Letter case in names the program compares (schemes, fonts, file name extensions, ZIP entries,
// XML encodings): ASCII only, whatever the locale, as every one of these names is matched.

#include <algorithm>
#include <string>
#include <string_view>

namespace akkharin {

constexpr char AsciiLower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

inline std::string AsciiLowered(std::string_view text) {
    std::string lower(text);
    std::transform(std::begin(lower), std::end(lower), lower.begin(), AsciiLower);
    return lower;
}

constexpr bool EqualIgnoringAsciiCase(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](char x, char y) { return AsciiLower(x) == AsciiLower(y); });
}

}  // namespace akkharin
