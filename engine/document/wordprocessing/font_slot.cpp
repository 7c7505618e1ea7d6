#include "font_slot.h"

#include <algorithm>
#include <iterator>

#include "akkharin/ascii.h"

namespace akkharin::document {

namespace {

// How the characters of one block choose their slot. Every fact below is from Microsoft's notes
// on Word's reading of rFonts (MS-OI29500, 2.1.88, the table of Unicode blocks in b.).
enum class Rule {
    ascii,
    eastAsia,
    eastAsiaByHint,          // "If the hint is eastAsia then eastAsia", hAnsi otherwise
    latin1,                  // hAnsi with the exceptions listed in kLatin1ByHint and kLatin1Chinese
    latinExtended,           // eastAsia with the hint when the run is Chinese or its East Asian
                             // font's character set is Chinese5 or GB2312
    latinExtendedAdditional  // eastAsia with the hint when the run is Chinese
};

struct Row {
    char32_t first;
    char32_t last;
    Rule rule;
};

// One row a block, as the notes list them. A character in no row takes hAnsi ("For all ranges
// not listed in the following table, the hAnsi font shall be used").
constexpr Row kBlocks[] = {
    {0x0000, 0x007F, Rule::ascii},                    // Basic Latin
    {0x00A0, 0x00FF, Rule::latin1},                   // Latin-1 Supplement
    {0x0100, 0x017F, Rule::latinExtended},            // Latin Extended-A
    {0x0180, 0x024F, Rule::latinExtended},            // Latin Extended-B
    {0x0250, 0x02AF, Rule::latinExtended},            // IPA Extensions
    {0x02B0, 0x02FF, Rule::eastAsiaByHint},           // Spacing Modifier Letters
    {0x0300, 0x036F, Rule::eastAsiaByHint},           // Combining Diacritical Marks
    {0x0370, 0x03CF, Rule::eastAsiaByHint},           // Greek
    {0x0400, 0x04FF, Rule::eastAsiaByHint},           // Cyrillic
    {0x0590, 0x05FF, Rule::ascii},                    // Hebrew
    {0x0600, 0x06FF, Rule::ascii},                    // Arabic
    {0x0700, 0x074F, Rule::ascii},                    // Syriac
    {0x0750, 0x077F, Rule::ascii},                    // Arabic Supplement
    {0x0780, 0x07BF, Rule::ascii},                    // Thaana
    {0x1100, 0x11FF, Rule::eastAsia},                 // Hangul Jamo
    {0x1E00, 0x1EFF, Rule::latinExtendedAdditional},  // Latin Extended Additional
    {0x2000, 0x206F, Rule::eastAsiaByHint},           // General Punctuation
    {0x2070, 0x209F, Rule::eastAsiaByHint},           // Superscripts and Subscripts
    {0x20A0, 0x20CF, Rule::eastAsiaByHint},           // Currency Symbols
    {0x20D0, 0x20FF, Rule::eastAsiaByHint},           // Combining Diacritical Marks for Symbols
    {0x2100, 0x214F, Rule::eastAsiaByHint},           // Letter-like Symbols
    {0x2150, 0x218F, Rule::eastAsiaByHint},           // Number Forms
    {0x2190, 0x21FF, Rule::eastAsiaByHint},           // Arrows
    {0x2200, 0x22FF, Rule::eastAsiaByHint},           // Mathematical Operators
    {0x2300, 0x23FF, Rule::eastAsiaByHint},           // Miscellaneous Technical
    {0x2400, 0x243F, Rule::eastAsiaByHint},           // Control Pictures
    {0x2440, 0x245F, Rule::eastAsiaByHint},           // Optical Character Recognition
    {0x2460, 0x24FF, Rule::eastAsiaByHint},           // Enclosed Alphanumerics
    {0x2500, 0x257F, Rule::eastAsiaByHint},           // Box Drawing
    {0x2580, 0x259F, Rule::eastAsiaByHint},           // Block Elements
    {0x25A0, 0x25FF, Rule::eastAsiaByHint},           // Geometric Shapes
    {0x2600, 0x26FF, Rule::eastAsiaByHint},           // Miscellaneous Symbols
    {0x2700, 0x27BF, Rule::eastAsiaByHint},           // Dingbats
    {0x2E80, 0x2EFF, Rule::eastAsiaByHint},           // CJK Radicals Supplement
    {0x2F00, 0x2FDF, Rule::eastAsia},                 // Kangxi Radicals
    {0x2FF0, 0x2FFF, Rule::eastAsia},                 // Ideographic Description Characters
    {0x3000, 0x303F, Rule::eastAsia},                 // CJK Symbols and Punctuation
    {0x3040, 0x309F, Rule::eastAsia},                 // Hiragana
    {0x30A0, 0x30FF, Rule::eastAsia},                 // Katakana
    {0x3100, 0x312F, Rule::eastAsia},                 // Bopomofo
    {0x3130, 0x318F, Rule::eastAsia},                 // Hangul Compatibility Jamo
    {0x3190, 0x319F, Rule::eastAsia},                 // Kanbun
    {0x3200, 0x32FF, Rule::eastAsia},                 // Enclosed CJK Letters and Months
    {0x3300, 0x33FF, Rule::eastAsia},                 // CJK Compatibility
    {0x3400, 0x4DBF, Rule::eastAsia},                 // CJK Unified Ideographs Extension A
    {0x4E00, 0x9FAF, Rule::eastAsia},                 // CJK Unified Ideographs
    {0xA000, 0xA48F, Rule::eastAsia},                 // Yi Syllables
    {0xA490, 0xA4CF, Rule::eastAsia},                 // Yi Radicals
    {0xAC00, 0xD7AF, Rule::eastAsia},                 // Hangul Syllables
    {0xD800, 0xDB7F, Rule::eastAsia},                 // High Surrogates
    {0xDB80, 0xDBFF, Rule::eastAsia},                 // High Private Use Surrogates
    {0xDC00, 0xDFFF, Rule::eastAsia},                 // Low Surrogates
    {0xE000, 0xF8FF, Rule::eastAsiaByHint},           // Private Use Area
    {0xF900, 0xFAFF, Rule::eastAsia},                 // CJK Compatibility Ideographs
    // Alphabetic Presentation Forms: "If the hint is eastAsia then eastAsia" for FB00 – FB1C,
    // "ascii" for FB1D – FB4F (the Hebrew forms).
    {0xFB00, 0xFB1C, Rule::eastAsiaByHint},
    {0xFB1D, 0xFB4F, Rule::ascii},
    {0xFB50, 0xFDFF, Rule::ascii},     // Arabic Presentation Forms-A
    {0xFE30, 0xFE4F, Rule::eastAsia},  // CJK Compatibility Forms
    {0xFE50, 0xFE6F, Rule::eastAsia},  // Small Form Variants
    {0xFE70, 0xFEFE, Rule::ascii},     // Arabic Presentation Forms-B
    {0xFF00, 0xFFEF, Rule::eastAsia},  // Halfwidth and Fullwidth Forms
    // Word holds text in UTF-16, where a character beyond U+FFFF is a pair of surrogates, which
    // the rows above give to the East Asian font.
    {0x10000, 0x10FFFF, Rule::eastAsia},
};

struct Range {
    char32_t first;
    char32_t last;
};

// Latin-1 Supplement: "If hint is eastAsia, the following characters use eastAsia: A1, A4,
// A7 – A8, AA, AD, AF, B0 – B4, B6 – BA, BC – BF, D7, F7".
constexpr Range kLatin1ByHint[] = {{0xA1, 0xA1}, {0xA4, 0xA4}, {0xA7, 0xA8}, {0xAA, 0xAA},
                                   {0xAD, 0xAD}, {0xAF, 0xAF}, {0xB0, 0xB4}, {0xB6, 0xBA},
                                   {0xBC, 0xBF}, {0xD7, 0xD7}, {0xF7, 0xF7}};

// Latin-1 Supplement: "If hint is eastAsia and the language of the run is either Chinese
// Traditional or Chinese Simplified, the following characters use eastAsia: E0 – E1, E8 – EA,
// EC – ED, F2 – F3, F9 – FA, FC".
constexpr Range kLatin1Chinese[] = {{0xE0, 0xE1}, {0xE8, 0xEA}, {0xEC, 0xED},
                                    {0xF2, 0xF3}, {0xF9, 0xFA}, {0xFC, 0xFC}};

template <typename Ranges>
bool Within(char32_t c, const Ranges& ranges) {
    return std::any_of(std::begin(ranges), std::end(ranges),
                       [c](const auto& r) { return c >= r.first && c <= r.last; });
}

bool SameName(std::string_view a, std::string_view b) {
    return EqualIgnoringAsciiCase(a, b);
}

}  // namespace

FontSlot SlotOf(char32_t c, const SlotRules& rules) {
    // "If the run has the cs element or the rtl element, then the cs font is used, regardless of
    // the Unicode character values of the run's content."
    if (rules.complex) {
        return complexSlot;
    }
    if (rules.asciiThroughout) {
        return asciiSlot;
    }
    const auto row = std::find_if(std::begin(kBlocks), std::end(kBlocks),
                                  [c](const Row& r) { return c >= r.first && c <= r.last; });
    if (row == std::end(kBlocks)) {
        return highAnsiSlot;
    }
    const auto eastAsiaIf = [](bool condition) { return condition ? eastAsiaSlot : highAnsiSlot; };
    const bool hint = rules.eastAsiaHint;
    switch (row->rule) {
        case Rule::ascii:
            return asciiSlot;
        case Rule::eastAsia:
            return eastAsiaSlot;
        case Rule::eastAsiaByHint:
            return eastAsiaIf(hint);
        case Rule::latin1:
            return eastAsiaIf(
                hint && (Within(c, kLatin1ByHint) || (rules.chinese && Within(c, kLatin1Chinese))));
        case Rule::latinExtended:
            // "If hint is eastAsia, and the language of the run is either Chinese Traditional or
            // Chinese Simplified, or the character set of the eastAsia font is Chinese5 or
            // GB2312": read as the hint with either of the two.
            return eastAsiaIf(hint && (rules.chinese || rules.chineseCharset));
        case Rule::latinExtendedAdditional:
            return eastAsiaIf(hint && rules.chinese);
    }
    return highAnsiSlot;
}

bool AsciiThroughout(std::optional<std::string_view> ascii,
                     std::optional<std::string_view> highAnsi,
                     std::optional<std::string_view> eastAsia) {
    return eastAsia && SameName(*eastAsia, "Times New Roman") && ascii && highAnsi &&
           SameName(*ascii, *highAnsi);
}

bool IsChineseLanguage(std::string_view tag) {
    const std::string_view primary = tag.substr(0, tag.find_first_of("-_"));
    return SameName(primary, "zh");
}

}  // namespace akkharin::document
