// The font of a Word run that each character is shown in: every range of Microsoft's table of
// how Word reads rFonts (MS-OI29500, 2.1.88), its first and last character, without the East
// Asian hint, with it, and with it in a Chinese run.

#include "wordprocessing/font_slot.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "support/case_name.h"

namespace akkharin::document {
namespace {

constexpr FontSlot A = asciiSlot;
constexpr FontSlot H = highAnsiSlot;
constexpr FontSlot E = eastAsiaSlot;

struct Block {
    std::string name;
    char32_t first;
    char32_t last;
    FontSlot plain;          // no hint
    FontSlot hinted;         // w:hint="eastAsia"
    FontSlot hintedChinese;  // the hint and w:lang w:eastAsia="zh-CN"
};

// A failing case is named by its name, not by a dump of its bytes.
void PrintTo(const Block& c, std::ostream* os) {
    *os << c.name;
}

class SlotOfBlock : public ::testing::TestWithParam<Block> {};

TEST_P(SlotOfBlock, FollowsTheTable) {
    const Block& b = GetParam();
    for (const char32_t c : {b.first, b.last}) {
        EXPECT_EQ(SlotOf(c, {}), b.plain) << std::hex << static_cast<unsigned>(c);
        EXPECT_EQ(SlotOf(c, {.eastAsiaHint = true}), b.hinted)
            << std::hex << static_cast<unsigned>(c);
        EXPECT_EQ(SlotOf(c, {.eastAsiaHint = true, .chinese = true}), b.hintedChinese)
            << std::hex << static_cast<unsigned>(c);
        EXPECT_EQ(SlotOf(c, {.chinese = true}), b.plain) << "Chinese alone is no hint";
    }
}

// Latin-1 Supplement, Latin Extended-A and Latin Extended Additional are tested for each letter
// below; their rows here are the characters the exceptions leave alone.
INSTANTIATE_TEST_SUITE_P(
    Table, SlotOfBlock,
    ::testing::Values(
        Block{"BasicLatin", 0x0000, 0x007F, A, A, A},
        Block{"Latin1NoBreakSpaceAndYDiaeresis", 0x00A0, 0x00FF, H, H, H},
        Block{"LatinExtendedA", 0x0100, 0x017F, H, H, E},
        Block{"LatinExtendedB", 0x0180, 0x024F, H, H, E},
        Block{"IpaExtensions", 0x0250, 0x02AF, H, H, E},
        Block{"SpacingModifierLetters", 0x02B0, 0x02FF, H, E, E},
        Block{"CombiningDiacriticalMarks", 0x0300, 0x036F, H, E, E},
        Block{"Greek", 0x0370, 0x03CF, H, E, E}, Block{"Cyrillic", 0x0400, 0x04FF, H, E, E},
        Block{"Hebrew", 0x0590, 0x05FF, A, A, A}, Block{"Arabic", 0x0600, 0x06FF, A, A, A},
        Block{"Syriac", 0x0700, 0x074F, A, A, A},
        Block{"ArabicSupplement", 0x0750, 0x077F, A, A, A},
        Block{"Thaana", 0x0780, 0x07BF, A, A, A}, Block{"HangulJamo", 0x1100, 0x11FF, E, E, E},
        Block{"LatinExtendedAdditional", 0x1E00, 0x1EFF, H, H, E},
        Block{"GeneralPunctuation", 0x2000, 0x206F, H, E, E},
        Block{"SuperscriptsAndSubscripts", 0x2070, 0x209F, H, E, E},
        Block{"CurrencySymbols", 0x20A0, 0x20CF, H, E, E},
        Block{"CombiningMarksForSymbols", 0x20D0, 0x20FF, H, E, E},
        Block{"LetterlikeSymbols", 0x2100, 0x214F, H, E, E},
        Block{"NumberForms", 0x2150, 0x218F, H, E, E}, Block{"Arrows", 0x2190, 0x21FF, H, E, E},
        Block{"MathematicalOperators", 0x2200, 0x22FF, H, E, E},
        Block{"MiscellaneousTechnical", 0x2300, 0x23FF, H, E, E},
        Block{"ControlPictures", 0x2400, 0x243F, H, E, E},
        Block{"OpticalCharacterRecognition", 0x2440, 0x245F, H, E, E},
        Block{"EnclosedAlphanumerics", 0x2460, 0x24FF, H, E, E},
        Block{"BoxDrawing", 0x2500, 0x257F, H, E, E},
        Block{"BlockElements", 0x2580, 0x259F, H, E, E},
        Block{"GeometricShapes", 0x25A0, 0x25FF, H, E, E},
        Block{"MiscellaneousSymbols", 0x2600, 0x26FF, H, E, E},
        Block{"Dingbats", 0x2700, 0x27BF, H, E, E},
        Block{"CjkRadicalsSupplement", 0x2E80, 0x2EFF, H, E, E},
        Block{"KangxiRadicals", 0x2F00, 0x2FDF, E, E, E},
        Block{"IdeographicDescription", 0x2FF0, 0x2FFF, E, E, E},
        Block{"CjkSymbolsAndPunctuation", 0x3000, 0x303F, E, E, E},
        Block{"Hiragana", 0x3040, 0x309F, E, E, E}, Block{"Katakana", 0x30A0, 0x30FF, E, E, E},
        Block{"Bopomofo", 0x3100, 0x312F, E, E, E},
        Block{"HangulCompatibilityJamo", 0x3130, 0x318F, E, E, E},
        Block{"Kanbun", 0x3190, 0x319F, E, E, E},
        Block{"EnclosedCjkLettersAndMonths", 0x3200, 0x32FF, E, E, E},
        Block{"CjkCompatibility", 0x3300, 0x33FF, E, E, E},
        Block{"CjkExtensionA", 0x3400, 0x4DBF, E, E, E},
        Block{"CjkUnifiedIdeographs", 0x4E00, 0x9FAF, E, E, E},
        Block{"YiSyllables", 0xA000, 0xA48F, E, E, E}, Block{"YiRadicals", 0xA490, 0xA4CF, E, E, E},
        Block{"HangulSyllables", 0xAC00, 0xD7AF, E, E, E},
        Block{"HighSurrogates", 0xD800, 0xDB7F, E, E, E},
        Block{"HighPrivateUseSurrogates", 0xDB80, 0xDBFF, E, E, E},
        Block{"LowSurrogates", 0xDC00, 0xDFFF, E, E, E},
        Block{"PrivateUseArea", 0xE000, 0xF8FF, H, E, E},
        Block{"CjkCompatibilityIdeographs", 0xF900, 0xFAFF, E, E, E},
        Block{"LatinPresentationForms", 0xFB00, 0xFB1C, H, E, E},
        Block{"HebrewPresentationForms", 0xFB1D, 0xFB4F, A, A, A},
        Block{"ArabicPresentationFormsA", 0xFB50, 0xFDFF, A, A, A},
        Block{"CjkCompatibilityForms", 0xFE30, 0xFE4F, E, E, E},
        Block{"SmallFormVariants", 0xFE50, 0xFE6F, E, E, E},
        Block{"ArabicPresentationFormsB", 0xFE70, 0xFEFE, A, A, A},
        Block{"HalfwidthAndFullwidthForms", 0xFF00, 0xFFEF, E, E, E},
        Block{"BeyondTheBasicPlaneAsSurrogates", 0x10000, 0x10FFFF, E, E, E},
        // Blocks the table does not name take hAnsi, hint or not.
        Block{"C1Controls", 0x0080, 0x009F, H, H, H}, Block{"Armenian", 0x0500, 0x058F, H, H, H},
        Block{"Devanagari", 0x0900, 0x097F, H, H, H}, Block{"Thai", 0x0E00, 0x0E7F, H, H, H},
        Block{"SupplementalArrows", 0x27F0, 0x2E7F, H, H, H},
        Block{"BetweenRadicalsAndDescriptions", 0x2FE0, 0x2FEF, H, H, H},
        Block{"YiToHangul", 0xA4D0, 0xABFF, H, H, H},
        Block{"BetweenArabicAndCjkForms", 0xFE00, 0xFE2F, H, H, H},
        Block{"Specials", 0xFFF0, 0xFFFD, H, H, H}),
    test::ByCaseName{});

// Latin-1 Supplement, character by character: "A1, A4, A7 – A8, AA, AD, AF, B0 – B4, B6 – BA,
// BC – BF, D7, F7" take the East Asian font with the hint; "E0 – E1, E8 – EA, EC – ED, F2 – F3,
// F9 – FA, FC" too when the run is Chinese; every other letter stays in the Latin font.
TEST(SlotOf, Latin1WithTheHintTakesEastAsiaOnlyForTheListedCharacters) {
    const std::u32string hinted =
        U"\u00A1\u00A4\u00A7\u00A8\u00AA\u00AD\u00AF\u00B0\u00B1\u00B2\u00B3\u00B4\u00B6\u00B7"
        U"\u00B8\u00B9\u00BA\u00BC\u00BD\u00BE\u00BF\u00D7\u00F7";
    const std::u32string chinese =
        U"\u00E0\u00E1\u00E8\u00E9\u00EA\u00EC\u00ED\u00F2\u00F3\u00F9\u00FA\u00FC";
    for (char32_t c = 0xA0; c <= 0xFF; ++c) {
        const bool byHint = hinted.find(c) != std::u32string::npos;
        const bool byChinese = byHint || chinese.find(c) != std::u32string::npos;
        EXPECT_EQ(SlotOf(c, {}), H) << std::hex << static_cast<unsigned>(c);
        EXPECT_EQ(SlotOf(c, {.eastAsiaHint = true}), byHint ? E : H)
            << std::hex << static_cast<unsigned>(c);
        EXPECT_EQ(SlotOf(c, {.eastAsiaHint = true, .chinese = true}), byChinese ? E : H)
            << std::hex << static_cast<unsigned>(c);
    }
}

// LeedsBit's letters as Word stores them: a run with the hint still shows µ (U+00B5, the
// niggahita), Œ (U+0152, the long a) and Ê (U+00CA, the cerebral t) in its Latin font.
TEST(SlotOf, LegacyFontLettersWithTheHintStayLatin) {
    for (const char32_t c : {U'\u00B5', U'\u0152', U'\u00CA', U'\u00EE', U'\u00F6'}) {
        EXPECT_EQ(SlotOf(c, {.eastAsiaHint = true}), H) << std::hex << static_cast<unsigned>(c);
    }
}

TEST(SlotOf, ChineseCharacterSetCountsOnlyForLatinExtendedAAndBAndIpa) {
    const SlotRules rules{.eastAsiaHint = true, .chineseCharset = true};
    for (const char32_t c : {U'\u0101', U'\u017F', U'\u0180', U'\u024F', U'\u0250', U'\u02AF'}) {
        EXPECT_EQ(SlotOf(c, rules), E) << std::hex << static_cast<unsigned>(c);
        EXPECT_EQ(SlotOf(c, {.chineseCharset = true}), H) << "no hint";
    }
    for (const char32_t c : {U'\u1E43', U'\u00E0', U'\u00B5'}) {
        EXPECT_EQ(SlotOf(c, rules), H) << std::hex << static_cast<unsigned>(c);
    }
}

TEST(SlotOf, ComplexScriptRunsTakeTheComplexFontForEveryCharacter) {
    for (const char32_t c : {U'a', U'\u0101', U'\u0627', U'\u4E00', U'\u2013'}) {
        EXPECT_EQ(SlotOf(c, {.complex = true}), complexSlot);
        EXPECT_EQ(SlotOf(c, {.complex = true, .eastAsiaHint = true, .asciiThroughout = true}),
                  complexSlot);
    }
}

TEST(SlotOf, AsciiThroughoutTakesTheAsciiFontForEveryCharacter) {
    for (const char32_t c : {U'a', U'\u0101', U'\u4E00', U'\u2013'}) {
        EXPECT_EQ(SlotOf(c, {.eastAsiaHint = true, .asciiThroughout = true}), A);
    }
}

TEST(AsciiThroughout, NeedsTimesNewRomanForEastAsiaAndOneLatinFont) {
    EXPECT_TRUE(
        AsciiThroughout("LeedsBit PaliTranslit", "leedsbit paliTranslit", "Times New Roman"));
    EXPECT_TRUE(AsciiThroughout("Arial", "Arial", "times new roman"));
    EXPECT_FALSE(AsciiThroughout("Arial", "Calibri", "Times New Roman"));
    EXPECT_FALSE(AsciiThroughout("Arial", "Arial", "MS Mincho"));
    EXPECT_FALSE(AsciiThroughout("Arial", "Arial", std::nullopt));
    EXPECT_FALSE(AsciiThroughout(std::nullopt, std::nullopt, "Times New Roman"));
}

TEST(IsChineseLanguage, ByThePrimaryTag) {
    for (const char* tag : {"zh", "zh-CN", "zh-TW", "ZH-hk", "zh_SG"}) {
        EXPECT_TRUE(IsChineseLanguage(tag)) << tag;
    }
    for (const char* tag : {"", "ja-JP", "ko-KR", "zha", "en-US"}) {
        EXPECT_FALSE(IsChineseLanguage(tag)) << tag;
    }
}

}  // namespace
}  // namespace akkharin::document
