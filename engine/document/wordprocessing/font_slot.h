#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace akkharin::document {

// The four fonts a Word run names (w:rFonts): each character is shown in one of them.
enum FontSlot : std::size_t { asciiSlot, highAnsiSlot, eastAsiaSlot, complexSlot, kSlotCount };

// What of a run, beside the character itself, decides its slot.
struct SlotRules {
    bool complex = false;          // w:cs or w:rtl: every character takes the complex script font
    bool eastAsiaHint = false;     // w:rFonts w:hint="eastAsia"
    bool chinese = false;          // the run's East Asian language (w:lang w:eastAsia) is Chinese
    bool chineseCharset = false;   // the East Asian font's character set is Big5 or GB2312
    bool asciiThroughout = false;  // see AsciiThroughout
};

// The slot Word shows the character in, by the Unicode ranges of Microsoft's notes on how Word
// reads WordprocessingML (MS-OI29500, 2.1.88, rFonts).
FontSlot SlotOf(char32_t character, const SlotRules& rules);

// Word's rule before its table of ranges: a run whose East Asian font is "Times New Roman" and
// whose ASCII and high ANSI fonts are one font shows every character in the ASCII font.
bool AsciiThroughout(std::optional<std::string_view> ascii,
                     std::optional<std::string_view> highAnsi,
                     std::optional<std::string_view> eastAsia);

// Whether a BCP 47 tag (w:lang w:eastAsia) is Chinese, traditional or simplified: "zh",
// "zh-TW", "ZH-cn".
bool IsChineseLanguage(std::string_view tag);

}  // namespace akkharin::document
