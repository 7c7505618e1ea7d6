// Conversion a line at a time between any two schemes: the rules of the directions that need whole
// characters, and the round trips, with their stated exceptions.

#include "conversion/text_converter.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "schemes/scheme_registry.h"
#include "support/random_text.h"
#include "lines/transliterate.h"
#include "unicode_text.h"

namespace akkharin {
namespace {

const Scheme& Named(std::string_view name) {
    const Scheme* const scheme = FindScheme(name);
    EXPECT_NE(scheme, nullptr) << name;
    return *scheme;
}

CodeUnits Utf8ToUnits(std::string_view utf8) {
    CodeUnits units;
    InputDecoder(false, false).Decode(utf8, true, units);
    return units;
}

std::string UnitsToUtf8(const CodeUnits& units) {
    std::string utf8;
    for (const char32_t unit : units) {
        AppendUtf8(utf8, unit);
    }
    return utf8;
}

// Takes each byte as the unit of the same number, with no decoding, which is the form of both
// typed text and font text here. The cast keeps 0x8C from widening to 0xFFFFFF8C where char is
// signed.
CodeUnits BytesToUnits(std::string_view bytes) {
    CodeUnits units;
    for (const char byte : bytes) {
        units.push_back(static_cast<unsigned char>(byte));
    }
    return units;
}

// Builds a new converter for each call, so no converter state carries over from one line to the
// next. The problems are gathered in a local list and then assigned, which replaces whatever the
// caller's vector held.
CodeUnits Convert(const Scheme& from, const Scheme& to, const CodeUnits& line,
                  std::vector<ConversionProblem>* problems = nullptr,
                  ConversionOptions options = {}) {
    CodeUnits out;
    std::vector<ConversionProblem> found;
    TextConverter(from, to, options).ConvertLine(line, out, nullptr, found);
    if (problems) {
        *problems = found;
    }
    return out;
}

std::vector<const Scheme*> Fonts() {
    std::vector<const Scheme*> fonts;
    for (const Scheme& scheme : Schemes()) {
        if (scheme.IsFont()) {
            fonts.push_back(&scheme);
        }
    }
    return fonts;
}

TEST(TextConverter, TypedIntoAFontIsTheFontsOwnConversion) {
    std::mt19937 random(11);
    for (int round = 0; round < 2000; ++round) {
        // The fixed seed repeats the same draws on every run. Most of the characters belong to
        // patterns, so that overlaps such as "Aaa" come up often, and a length of 0 to 39 takes in
        // the empty line.
        const std::string line =
            test::RandomText(random, random() % 40, "aAiIuU.~\"tTnNdDlLmM x\r\t");
        for (const Scheme* font : Fonts()) {
            std::string expected = line;
            TransliterateLine(font->font, expected);
            ASSERT_EQ(Convert(TypedScheme(), *font, BytesToUnits(line)), BytesToUnits(expected))
                << font->name << " " << line;
        }
    }
}

struct TypedOutputCase {
    const char* name;
    std::string_view unicode;
    std::string_view typed;
    // Counted from 1 in the Unicode input, not in the typed output: for "Āaa", written "Aaaa", the
    // second problem is at input column 2, though that letter is the third one written.
    std::vector<std::size_t> ambiguousColumns;
    friend void PrintTo(const TypedOutputCase& c, std::ostream* os) { *os << c.name; }
};

class UnicodeToTyped : public ::testing::TestWithParam<TypedOutputCase> {};

// A problem is expected where the typed text would be read back as other letters. "Āa" is written
// "Aaa", which reads as "A" and "ā" because "aa" is matched before "Aa", so column 1 is flagged.
// "āa" is written "aaa", which reads from the left as "ā" and "a", so it is not. In "etc.t" the
// full stop and the t would join into "ṭ".
TEST_P(UnicodeToTyped, WritesThePatternsAndFlagsWhatReadsBackOtherwise) {
    const TypedOutputCase& c = GetParam();
    std::vector<ConversionProblem> problems;
    const CodeUnits typed =
        Convert(UnicodeScheme(), TypedScheme(), Utf8ToUnits(c.unicode), &problems);
    EXPECT_EQ(UnitsToUtf8(typed), c.typed);
    std::vector<std::size_t> columns;
    for (const ConversionProblem& problem : problems) {
        EXPECT_EQ(problem.kind, ConversionProblem::ambiguous);
        columns.push_back(problem.column);
    }
    EXPECT_EQ(columns, c.ambiguousColumns);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Cases, UnicodeToTyped, ::testing::Values(
    TypedOutputCase{"Letters",          "Ānanda ṭhāna ñāṇa ṅga ḷḍ", "Aananda .thaana ~naa.na \"nga .l.d", {}},
    TypedOutputCase{"BothNiggahitas",   "evaṃ evaṁ EVAṂ EVAṀ",     "eva.m eva.m EVA.M EVA.M", {}},
    TypedOutputCase{"LongThenShort",    "āa",                        "aaa", {}},
    TypedOutputCase{"CapitalThenTwo",   "Āaa",                       "Aaaa", {1, 2}},
    TypedOutputCase{"TwoShortVowels",   "pa a",                      "pa a", {}},
    TypedOutputCase{"ShortThenShort",   "paa",                       "paa", {2}},
    TypedOutputCase{"CapitalThenShort", "Āa",                        "Aaa", {1}},
    TypedOutputCase{"ShortThenLong",    "aā",                        "aaa", {1}},
    TypedOutputCase{"StopBeforeT",      "etc.t",                     "etc.t", {4}},
    TypedOutputCase{"CapitalBeforeA",   "Aā",                        "Aaa", {}},
    TypedOutputCase{"OtherCharacters",  "śiva é",                    "śiva é", {}}
), [](const auto& row) { return std::string(row.param.name); });
// clang-format on

TEST(TextConverter, AnUnknownCharacterIsNamedWithItsColumn) {
    std::vector<ConversionProblem> problems;
    ConversionOptions options;
    options.replaceUnknown = true;
    const CodeUnits out =
        Convert(UnicodeScheme(), Named("leedsbit"), Utf8ToUnits("śā Œ"), &problems, options);
    // The space after \x8C also ends the hex escape, which would otherwise take in any hex digits
    // that followed. Each unknown character becomes a single "?", so the output keeps its length.
    EXPECT_EQ(out, BytesToUnits("?\x8C ?"));
    ASSERT_EQ(problems.size(), 2u);
    EXPECT_EQ(problems[0].column, 1u);
    EXPECT_EQ(problems[0].character, U'ś');
    EXPECT_EQ(problems[1].column, 4u);
    EXPECT_EQ(problems[1].character, U'Œ');  // 0x8C in Windows-1252, the long a in LeedsBit
}

TEST(TextConverter, OriginsPointAtTheUnitEachOutputCameFrom) {
    CodeUnits out;
    std::vector<std::uint32_t> origins;
    std::vector<ConversionProblem> problems;
    TextConverter(TypedScheme(), UnicodeScheme())
        .ConvertLine(Utf8ToUnits("baa.t"), out, &origins, problems);
    EXPECT_EQ(UnitsToUtf8(out), "bāṭ");
    // Origins count from 0, unlike problem columns. The "aa" at units 1 and 2 gives one letter
    // with origin 1, and the ".t" at 3 and 4 one with origin 3.
    EXPECT_EQ(origins, (std::vector<std::uint32_t>{0, 1, 3}));
}

// Typed text through a font and back reads as it did; it comes back to the letter unless the
// typed text used the double-quote niggahita, which is written back as ".m".
TEST(RoundTrip, TypedThroughAFontAndBackReadsTheSame) {
    std::mt19937 random(3);
    for (int round = 0; round < 500; ++round) {
        const std::string line = test::RandomText(random, random() % 40, "aAiIuU.~\"tTnNdDlLmM xk");
        for (const Scheme* font : Fonts()) {
            const CodeUnits bytes = Convert(TypedScheme(), *font, BytesToUnits(line));
            const CodeUnits typed = Convert(*font, TypedScheme(), bytes);
            // The comparison is made on font bytes, since two typed spellings can stand for one
            // byte and comparing the typed text would fail on them.
            ASSERT_EQ(Convert(TypedScheme(), *font, typed), bytes) << font->name << " " << line;
        }
    }
}

// The bytes of a font come back from Unicode as they were, but for the stated exceptions: a
// byte that is not a letter of the font but whose Windows-1252 character is one (ñ, Ñ), and the
// font's second code for the niggahita, which comes back as its first.
TEST(RoundTrip, FontThroughUnicodeAndBackKeepsEveryByteButTheStatedOnes) {
    for (const Scheme* font : Fonts()) {
        const TextConverter decode(*font, UnicodeScheme());
        const TextConverter encode(UnicodeScheme(), *font);
        for (unsigned byte = 0; byte < 256; ++byte) {
            CodeUnits unicode;
            CodeUnits back;
            std::vector<ConversionProblem> problems;
            decode.ConvertLine(CodeUnits(1, byte), unicode, nullptr, problems);
            encode.ConvertLine(unicode, back, nullptr, problems);
            ASSERT_TRUE(problems.empty()) << font->name << " byte " << byte;
            bool isLetter = false;
            for (const Substitution& row : font->table) {
                isLetter = isLetter || static_cast<unsigned char>(row.replacement[0]) == byte;
            }
            const bool isSecondNiggahita =
                !font->extraCodes.empty() && font->extraCodes[0].byte == byte;
            // LeedsBit shows the case: 0xF1 is in no row of its table, so when it decodes to ñ it
            // goes back through the "~n" row as 0x96.
            const bool readsAsALetter = !isLetter && (unicode[0] == U'ñ' || unicode[0] == U'Ñ');
            if (isSecondNiggahita || readsAsALetter) {
                // Asserting that the excepted bytes do change keeps the list of exceptions exact:
                // one that began to survive the trip would fail here and call for updating the
                // conditions above.
                EXPECT_NE(back[0], byte) << font->name << " byte " << byte;
            } else {
                EXPECT_EQ(back, CodeUnits(1, byte)) << font->name << " byte " << byte;
            }
        }
    }
}

TEST(RoundTrip, UnicodeThroughAFontAndBackIsExactForWhatTheFontShows) {
    std::mt19937 random(5);
    // The plain a is included because two in a row must stay two letters in font bytes and not
    // join into "ā", as they would in typed text.
    const CodeUnits letters = Utf8ToUnits("āĀīĪūŪṭṬḍḌṇṆḷḶñÑṅṄṃṂ abc.~\"'©");
    for (int round = 0; round < 300; ++round) {
        CodeUnits line;
        for (std::size_t i = 0, n = random() % 30; i < n; ++i) {
            line.push_back(letters[random() % letters.size()]);
        }
        for (const Scheme* font : Fonts()) {
            std::vector<ConversionProblem> problems;
            const CodeUnits bytes = Convert(UnicodeScheme(), *font, line, &problems);
            // A line with a character the font cannot hold is left out, since an exact return is
            // expected only of what converts without a problem.
            if (!problems.empty()) {
                continue;  // © where the font has a letter
            }
            ASSERT_EQ(Convert(*font, UnicodeScheme(), bytes), line) << font->name;
        }
    }
}

}  // namespace
}  // namespace akkharin
