#include "fonts.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace akkharin::cli {

namespace {

// clang-format off
constexpr std::array<FontName, 5> kFontNames{{
    {fontCSX,          "csx",          "CSX"},
    {fontLeedsBit,     "leedsbit",     "LeedsBit PaliTranslit"},
    {fontTimesNorman,  "times-norman", "Times_Norman"},
    {fontVriRomanPali, "vriromanpali", "VriRomanPali CN"},
    {fontSktTimes,     "skt-times",    "Skt Times"},
}};
// clang-format on

bool EqualIgnoringCase(std::string_view a, std::string_view b) {
    return std::ranges::equal(
        a, b, [](unsigned char x, unsigned char y) { return std::tolower(x) == std::tolower(y); });
}

}  // namespace

std::span<const FontName> FontNames() {
    return kFontNames;
}

std::optional<TargetFont> FindFont(std::string_view codeOrName) {
    for (const FontName& font : kFontNames) {
        // Only the plain digit counts as a code, so "02" or "+2" are refused rather than guessed
        // at.
        const bool isCode = codeOrName.size() == 1 && codeOrName[0] == '0' + font.code;
        if (isCode || EqualIgnoringCase(codeOrName, font.option)) {
            return font.code;
        }
    }
    return std::nullopt;
}

}  // namespace akkharin::cli
