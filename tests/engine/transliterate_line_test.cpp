/*
 * Feeds TransliterateLine lines with known answers, from a table whose rows hold a font code, the
 * input bytes and the expected bytes. BaseCases builds the table once; ExpandedCases turns each
 * row marked kEveryCode into one row per code in kCodesToTry, and gtest runs the result as
 * separate tests. Two further tests reuse the inputs without the expected column: one converts
 * twice under each code, the other compares two fonts with each other. The function edits its
 * string in place, so the tests hand it copies.
 */
#include <gtest/gtest.h>

#include <climits>
#include <ostream>
#include <string>
#include <vector>

#include "support/case_name.h"
#include "schemes/target_font.h"
#include "lines/transliterate.h"

namespace akkharin {
namespace {

using namespace std::string_literals;

// Cases marked with this code hold for every code, named or not.
constexpr TargetFont kEveryCode = INT_MIN + 1;
// Holds both ends of the int range besides the small codes. The marker kEveryCode must stay out of
// this list, since a row carrying it would then pass for one still to be expanded.
constexpr TargetFont kCodesToTry[] = {1, 2, 3, 4, 5, 0, 6, -1, INT_MIN, INT_MAX};

struct LineCase {
    std::string name;
    TargetFont font;
    std::string input;
    std::string expected;
};

// Keeps the test listing short: the inputs can be long.
void PrintTo(const LineCase& c, std::ostream* os) {
    *os << c.name;
}

// The counter is an int because an unsigned char could not go past 0xFF, and the loop would not
// end.
std::string AllHighBytes() {
    std::string bytes;
    for (int b = 0x80; b <= 0xFF; ++b) {
        bytes.push_back(static_cast<char>(b));
    }
    return bytes;
}

std::string Repeat(const std::string& piece, std::size_t times) {
    std::string text;
    for (std::size_t i = 0; i < times; ++i) {
        text += piece;
    }
    return text;
}

// 21 bytes times 5000 gives 105000 bytes without a single pattern, so only what a case adds at
// either end may change.
const std::string kLongPlain = Repeat("buddho dhammo sangho ", 5000);

// The rows with three letters fix which pair wins. In "aaa" the first two letters convert and the
// third stays. In "Aaa" under code 2 the result is A and 0x8C: the small pair is taken before the
// capital can join the first small letter.
const std::vector<LineCase>& BaseCases() {
    // Literals with a NUL inside need the s suffix, or the string would end at the NUL. A hex
    // escape runs on over any hex digit after it, so an "a" that follows one is put in a literal
    // of its own or written as \x61.
    static const std::vector<LineCase> cases{
        {"EmptyLine", kEveryCode, "", ""},
        {"NoPatternWithTabCrNul", kEveryCode, "ka\tgha\r\0ca ja\r"s, "ka\tgha\r\0ca ja\r"s},
        {"HighBytesPassThrough", kEveryCode, AllHighBytes(), AllHighBytes()},
        {"AllCapitalVowelsUnchanged", kEveryCode, "AA II UU AAA", "AA II UU AAA"},
        {"CapitalSecondLetterUnchanged", kEveryCode, "aA iI uU", "aA iI uU"},
        {"OtherDoubledVowelsUnchanged", kEveryCode, "ee oo EE", "ee oo EE"},
        {"MarkBeforeUnlistedLetterUnchanged", kEveryCode, ".a .x ~m \"t .\"", ".a .x ~m \"t .\""},
        {"MarkAndLetterMustTouch", kEveryCode, ". t ~ n \" n", ". t ~ n \" n"},
        {"MarkAtLineEndStays", kEveryCode, "sa.", "sa."},
        {"NulSplitsAPair", kEveryCode, "a\0a .\0t"s, "a\0a .\0t"s},
        {"SingleVowel", kEveryCode, "a", "a"},

        {"LongACode1", 1, "aa", "\xE0"},
        {"LongACode2", 2, "aa", "\x8C"},
        {"LongACode3", 3, "aa", "\x8C"},
        {"LongACode4", 4, "aa", "\xB1"},
        {"LongACode5", 5, "aa", "\xE6"},
        {"ThreeA", 1, "aaa",
         "\xE0"
         "a"},
        {"ThreeACode5", 5, "aaa",
         "\xE6"
         "a"},
        {"FourA", 2, "aaaa", "\x8C\x8C"},
        {"FiveA", 4, "aaaaa",
         "\xB1\xB1"
         "a"},
        {"CapitalAThenTwoSmall", 2, "Aaa", "A\x8C"},
        {"CapitalAThenTwoSmallCode5", 5, "Aaa", "A\xE6"},
        {"CapitalIThenTwoSmall", 1, "Iii", "I\xE3"},
        {"CapitalUThenTwoSmall", 4, "Uuu", "U\xB3"},
        {"CapitalUThenTwoSmallCode5", 5, "Uuu", "U\xFE"},
        {"TwoCapitalLongA", 1, "AaAa", "\xE2\xE2"},
        {"CapitalLongI", 3, "Iisi", "\xE7si"},
        {"TwoFullStopsThenT", 1, "..t", ".\xF1"},
        {"TwoTildesThenN", 2, "~~n", "~\x96"},
        {"CerebralTCode2", 2, ".t", "\xCA"},
        {"CerebralTCode3", 3, ".t", "\xA0"},
        {"CerebralTCapitalCode3", 3, ".T", "\xE9"},
        {"RestrainedMBothForms", 4, ".m\"m.M\"M", "\xBD\xBD\xFE\xFE"},
        {"RestrainedMBothFormsCode5", 5, ".m\"m.M\"M", "\xB5\xB5\xBA\xBA"},
        {"GutturalAndPalatalN", 1, "\"n\"N~n~N", "\xEF\xF0\xA4\xA5"},
        {"CerebralsCode5", 5, ".d.D.l.L.n.N.t.T", "\xF0\xD0\xB9\xA1\xBC\xA4\xA5\xBF"},
        {"NextToHighBytes", 1,
         "\x84"
         "aa\xFF.t\xE0",
         "\x84\xE0\xFF\xF1\xE0"},
        {"PairsAroundNul", 1, "aa\0aa"s, "\xE0\0\xE0"s},
        {"Words", 1, "Buddha.m sara.na.m gacchaami", "Buddha\xFC sara\xF5\x61\xFC gacch\xE0mi"},
        {"PatternsThatShareLetters", 2, "~naa.na", "\x96\x8C\xF6\x61"},
        {"CarriageReturnKept", 3, "aa\r", "\x8C\r"},

        {"Code0Unchanged", 0, "aa .t ~n Aaa", "aa .t ~n Aaa"},
        {"Code6Unchanged", 6, "aa .t ~n Aaa", "aa .t ~n Aaa"},
        {"CodeMinus1Unchanged", -1, "aa .t ~n Aaa", "aa .t ~n Aaa"},
        {"CodeIntMaxUnchanged", INT_MAX, "ii\"n", "ii\"n"},

        {"PatternAtEndOfLongLine", 1, kLongPlain + "aa", kLongPlain + "\xE0"},
        {"PatternAtStartOfLongLine", 5, ".T" + kLongPlain, "\xBF" + kLongPlain},
        {"LongLineOfLongA", 2, std::string(200000, 'a'), std::string(100000, '\x8C')},
    };
    return cases;
}

std::vector<LineCase> ExpandedCases() {
    std::vector<LineCase> cases;
    for (const LineCase& c : BaseCases()) {
        if (c.font != kEveryCode) {
            cases.push_back(c);
            continue;
        }
        for (const TargetFont font : kCodesToTry) {
            // Test names take no hyphen, so the sign is spelt out. The widening comes before the
            // negation because -INT_MIN does not fit an int; as a long long it gives
            // Minus2147483648.
            cases.push_back({c.name + "_Code" + (font < 0 ? "Minus" : "") +
                                 std::to_string(font < 0 ? -static_cast<long long>(font) : font),
                             font, c.input, c.expected});
        }
    }
    return cases;
}

class TransliterateLineCase : public ::testing::TestWithParam<LineCase> {};

TEST_P(TransliterateLineCase, GivesTheExpectedBytes) {
    std::string line = GetParam().input;
    TransliterateLine(GetParam().font, line);
    EXPECT_EQ(line, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(TransliterateLines, TransliterateLineCase,
                         ::testing::ValuesIn(ExpandedCases()), test::ByCaseName{});

TEST(TransliterateLine, ConvertingTwiceChangesNothingMore) {
    for (const LineCase& c : BaseCases()) {
        // Each input meets each code here, not just its own. The replacement bytes in the table
        // are all 0x80 or above, so they form no new pattern with what is left: "..t" under code 1
        // becomes a full stop beside 0xF1, no longer beside a letter.
        for (const TargetFont font : kCodesToTry) {
            std::string once = c.input;
            TransliterateLine(font, once);
            std::string twice = once;
            TransliterateLine(font, twice);
            EXPECT_EQ(twice, once) << c.name << " code " << font;
        }
    }
}

// Apart from the vowel pairs, the order of the rows does not matter; lines without .t must come
// out the same under the two fonts that differ in that row alone.
TEST(TransliterateLine, LeedsBitAndTimesNormanAgreeWithoutCerebralT) {
    for (const LineCase& c : BaseCases()) {
        // The search minds the case, so lines that have only .T stay in the comparison.
        if (c.input.find(".t") != std::string::npos) {
            continue;
        }
        std::string leeds = c.input;
        std::string times = c.input;
        TransliterateLine(fontLeedsBit, leeds);
        TransliterateLine(fontTimesNorman, times);
        EXPECT_EQ(leeds, times) << c.name;
    }
}

}  // namespace
}  // namespace akkharin
