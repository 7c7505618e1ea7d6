// Reading Unicode input: NFC however many combining marks follow each other, and damaged UTF-16
// told as damaged UTF-8 is.

#include "unicode_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "normalization.h"

namespace akkharin {
namespace {

using CodeUnits = CodePoints;

// The library's NFC of the whole text at once, the answer for text short enough to wait for.
CodeUnits WholeNfc(const CodeUnits& text) {
    CodeUnits out;
    normalization::AppendNfc(text, out);
    return out;
}

CodeUnits Repeat(const CodeUnits& marks, std::size_t count) {
    CodeUnits text;
    for (std::size_t i = 0; i < count; ++i) {
        text += marks[i % marks.size()];
    }
    return text;
}

struct MarksCase {
    const char* name;
    CodeUnits before;  // what the marks follow
    CodeUnits marks;   // taken in turn
    CodeUnits after;
    friend void PrintTo(const MarksCase& c, std::ostream* os) { *os << c.name; }
};

class RunOfMarks : public ::testing::TestWithParam<MarksCase> {};

// A letter and 30 marks is as much as Unicode's stream-safe text holds; from 31 on, the marks are
// put in order before ICU composes.
TEST_P(RunOfMarks, IsWhatIcuMakesOfTheWholeOnEitherSideOfThirtyMarks) {
    const MarksCase& c = GetParam();
    const NfcNormalizer nfc;
    for (const std::size_t count : {29u, 30u, 31u, 32u, 200u}) {
        const CodeUnits text = c.before + Repeat(c.marks, count) + c.after;
        CodeUnits out;
        EXPECT_EQ(nfc.Normalize(text, true, out), text.size());
        EXPECT_EQ(out, WholeNfc(text)) << count << " marks";
        CodeUnits traced;
        std::vector<std::uint32_t> origins;
        nfc.NormalizeTracing(text, traced, origins);
        EXPECT_EQ(traced, out) << count << " marks";
    }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Cases, RunOfMarks, ::testing::Values(
    MarksCase{"AcuteAndDotBelowInTurn", U"a",      U"\u0301\u0323",        U" b"},
    MarksCase{"DotBelowThenCircumflex", U"xa",     U"\u0323\u0302\u0301",  U"\u0101"},
    MarksCase{"MarksThatDecomposeToTwo", U"\u0F40", U"\u0F73\u0F71\u0344", U"k"},
    MarksCase{"PrecomposedLetterFirst", U"\u1EA1", U"\u0302\u0323\u0304",  U""},
    MarksCase{"NoLetterBefore",         U"",       U"\u0304\u0323",        U"m\u0323"},
    MarksCase{"HangulVowelsAndMarks",   U"\u1100", U"\u1161\u0301\u0323",  U"\u11A8"}
), [](const auto& row) { return std::string(row.param.name); });
// clang-format on

// Four million marks in turn after one letter, eight megabytes of UTF-8: ICU alone would take
// hours. The letter takes the dot below, the rest stand sorted by class.
TEST(NfcNormalizer, MegabytesOfMarksInTurnAreNormalisedInOnePass) {
    const std::size_t pairs = 1 << 21;
    const CodeUnits text = U"a" + Repeat(U"\u0301\u0323", 2 * pairs);
    const CodeUnits expected =
        U"\u1EA1" + CodeUnits(pairs - 1, U'\u0323') + CodeUnits(pairs, U'\u0301');
    const NfcNormalizer nfc;
    CodeUnits out;
    nfc.Normalize(text, true, out);
    EXPECT_TRUE(out == expected);
    // The paragraphs of documents are normalised this way.
    CodeUnits traced;
    std::vector<std::uint32_t> origins;
    nfc.NormalizeTracing(text, traced, origins);
    EXPECT_TRUE(traced == expected);
}

// Each unit that a damaged one was read as is listed where it went; the lines are counted.
TEST(InputDecoder, ListsDamagedUtf16WhereItGoesAndCountsItsLines) {
    struct Case {
        const char* name;
        std::string bytes;
        CodeUnits units;
        std::vector<DamagedUnit> damaged;  // kind, at, what
        std::size_t lines;
    };
    const std::vector<Case> cases{
        {"LoneLeadLittleEndian",
         std::string("\xFF\xFE"
                     "a\0\0\xD8"
                     "b\0",
                     8),
         U"a\uFFFDb",
         {{DamagedUnit::loneSurrogate, 1, 0xD800}},
         1},
        {"LoneTrailBigEndian",
         std::string("\xFE\xFF\0a\xDC\0\0\n\0b", 10),
         U"a\uFFFD\nb",
         {{DamagedUnit::loneSurrogate, 1, 0xDC00}},
         1},
        {"LeadAtTheEnd",
         std::string("\xFF\xFE"
                     "a\0\0\xD8",
                     6),
         U"a\uFFFD",
         {{DamagedUnit::loneSurrogate, 1, 0xD800}},
         1},
        {"OddLength",
         std::string("\xFF\xFE"
                     "a\0\n\0b",
                     7),
         U"a\n\uFFFD",
         {{DamagedUnit::halfUnit, 2, 'b'}},
         1},
        {"TwoLines",
         std::string("\xFF\xFE\0\xDC\n\0\0\xDC", 8),
         U"\uFFFD\n\uFFFD",
         {{DamagedUnit::loneSurrogate, 0, 0xDC00}, {DamagedUnit::loneSurrogate, 2, 0xDC00}},
         2},
        {"PairIsNoDamage", std::string("\xFF\xFE\x3D\xD8\x00\xDE", 6), U"\U0001F600", {}, 0},
        {"Utf8",
         "caf\xE9\n\x8C",
         U"caf\u00E9\n\u0152",
         {{DamagedUnit::notUtf8, 3, 0xE9}, {DamagedUnit::notUtf8, 5, 0x8C}},
         2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        InputDecoder decoder(false, true);
        CodeUnits units;
        std::vector<DamagedUnit> damaged;
        // A byte at a time, as the blocks may end anywhere.
        std::string carried;
        for (std::size_t at = 0; at <= c.bytes.size(); ++at) {
            const bool last = at == c.bytes.size();
            if (!last) {
                carried += c.bytes[at];
            }
            carried.erase(0, decoder.Decode(carried, last, units, &damaged));
        }
        EXPECT_EQ(units, c.units);
        ASSERT_EQ(damaged.size(), c.damaged.size());
        for (std::size_t i = 0; i < damaged.size(); ++i) {
            EXPECT_EQ(damaged[i].kind, c.damaged[i].kind);
            EXPECT_EQ(damaged[i].at, c.damaged[i].at);
            EXPECT_EQ(damaged[i].what, c.damaged[i].what);
        }
        EXPECT_EQ(decoder.damagedLines(), c.lines);
    }
}

// A damaged unit starts a stretch of its own, so the index NFC gives it is where it went.
TEST(NfcNormalizer, MovesEachMarkToWhereItsStretchWent) {
    const NfcNormalizer nfc;
    const CodeUnits text = U"a\u0304\u0152e\u0301\u0323\u00E9";
    std::vector<std::size_t> marks{2, 6};
    CodeUnits out;
    nfc.Normalize(text, true, out, &marks);
    EXPECT_EQ(out, U"\u0101\u0152\u1EB9\u0301\u00E9");
    EXPECT_EQ(marks, (std::vector<std::size_t>{1, 4}));
}

}  // namespace
}  // namespace akkharin
