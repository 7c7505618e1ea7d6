/*
 * Checks the substitution tables of font codes 1 to 5, which pair two-character ASCII patterns
 * with one-byte replacements, against expected bytes held here as numbers. The plain tests take
 * their tables straight from GetTransliterationTable; the EachTable tests run the same structural
 * checks once for each entry of kFonts. PatternsOf, RowOf and ByteOf reduce a table to pattern
 * order, row position and unsigned byte value. Row order is checked as well as content, because
 * substitution runs in passes and an earlier row can consume characters that a later one needs.
 */
#include "schemes/target_font.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <climits>
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "support/case_name.h"

namespace akkharin {
namespace {

struct FontCase {
    const char* name;
    TargetFont font;
};

// A failing case is named by its name, not by a dump of its bytes.
void PrintTo(const FontCase& c, std::ostream* os) {
    *os << c.name;
}
constexpr FontCase kFonts[] = {
    {"Code1", fontCSX},          {"Code2", fontLeedsBit}, {"Code3", fontTimesNorman},
    {"Code4", fontVriRomanPali}, {"Code5", fontSktTimes},
};

// Goes through unsigned char so that a high byte stays positive: where char is signed, 0xE0 would
// otherwise widen to 0xFFFFFFE0 and match no expected value. Only the first byte is read, and at()
// throws on an empty replacement.
unsigned ByteOf(std::string_view replacement) {
    return static_cast<unsigned char>(replacement.at(0));
}

std::vector<std::string_view> PatternsOf(TransliterationTable table) {
    std::vector<std::string_view> patterns;
    for (const Substitution& row : table) {
        patterns.push_back(row.pattern);
    }
    return patterns;
}

// Gives the zero-based position of the first match, or table.size() when no row matches; that
// value signals absence and is not an index.
std::size_t RowOf(TransliterationTable table, std::string_view pattern) {
    const auto it = std::find_if(table.begin(), table.end(),
                                 [&](const Substitution& row) { return row.pattern == pattern; });
    return static_cast<std::size_t>(it - table.begin());
}

// An independent copy of the printed tables, kept as numbers rather than escaped strings so that
// a slip in one cannot hide the same slip in the other. It repeats the engine's registry on
// purpose and is worth keeping: bytes that check the engine must not come from it. It is also the
// only other copy: scripts/leedsbit_rows.py reads the LeedsBit column from here for the sample's
// expected conversion and for the benchmark, so keep one row a line in this shape.
struct CommonRow {
    std::string_view pattern;
    std::array<unsigned, 4> bytes;  // codes 1 to 4
};
// clang-format off
constexpr CommonRow kExpectedCommon[] = {
    {"aa",   {0xE0, 0x8C, 0x8C, 0xB1}},
    {"Aa",   {0xE2, 0xEE, 0xEE, 0xBE}},
    {"uu",   {0xE5, 0xE8, 0xE8, 0xB3}},
    {"Uu",   {0xE6, 0xF2, 0xF2, 0xD0}},
    {"ii",   {0xE3, 0xB4, 0xB4, 0xB2}},
    {"Ii",   {0xE4, 0xE7, 0xE7, 0xBF}},
    {".l",   {0xEB, 0xC2, 0xC2, 0xBC}},
    {".L",   {0xEC, 0xE2, 0xE2, 0xFD}},
    {".m",   {0xFC, 0xB5, 0xB5, 0xBD}},
    {".M",   {0xFD, 0xC8, 0xC8, 0xFE}},
    {"\"m",  {0xFC, 0xB5, 0xB5, 0xBD}},
    {"\"M",  {0xFD, 0xC8, 0xC8, 0xFE}},
    {".d",   {0xF3, 0xB6, 0xB6, 0xB9}},
    {".D",   {0xF4, 0xDF, 0xDF, 0xDE}},
    {".t",   {0xF1, 0xCA, 0xA0, 0xB5}},
    {".T",   {0xF2, 0xE9, 0xE9, 0xDD}},
    {".n",   {0xF5, 0xF6, 0xF6, 0xBA}},
    {".N",   {0xF6, 0xEF, 0xEF, 0xF0}},
    {"~n",   {0xA4, 0x96, 0x96, 0xF1}},
    {"~N",   {0xA5, 0x84, 0x84, 0xD1}},
    {"\"n",  {0xEF, 0xBA, 0xBA, 0xAA}},
    {"\"N",  {0xF0, 0xDC, 0xDC, 0xA9}},
};

// Code 5 has its own list because its rows stand in another order and could not share the pattern
// column of kExpectedCommon: row 3 is "ii" here but "uu" there.
struct SktRow {
    std::string_view pattern;
    unsigned byte;
};
constexpr SktRow kExpectedSktTimes[] = {
    {"aa",  0xE6}, {"Aa",  0xC6}, {"ii",  0xF8}, {"Ii",  0xD8}, {"uu",  0xFE}, {"Uu",  0xDE},
    {".d",  0xF0}, {".D",  0xD0}, {".l",  0xB9}, {".L",  0xA1}, {".m",  0xB5}, {"\"m", 0xB5},
    {".M",  0xBA}, {"\"M", 0xBA}, {".n",  0xBC}, {".N",  0xA4}, {".t",  0xA5}, {".T",  0xBF},
    {"\"n", 0xB3}, {"\"N", 0xA3}, {"~n",  0xF1}, {"~N",  0xD1},
};
// clang-format on

TEST(TransliterationTables, MatchThePrintedTablesByteForByte) {
    // Column n holds the bytes of font code n + 1. Column 2 is code 3, for example, and at row
    // index 14, the ".t" row, it expects 0xA0 where column 1 expects 0xCA.
    for (std::size_t column = 0; column < 4; ++column) {
        const TargetFont font = static_cast<TargetFont>(column + 1);
        const TransliterationTable table = GetTransliterationTable(font);
        // Has to be fatal, since the loop runs to table.size() and indexes kExpectedCommon with
        // the same number; a longer table would read past the end of the array.
        ASSERT_EQ(table.size(), std::size(kExpectedCommon)) << "font " << font;
        for (std::size_t row = 0; row < table.size(); ++row) {
            SCOPED_TRACE("font " + std::to_string(font) + " row " + std::to_string(row + 1));
            EXPECT_EQ(table[row].pattern, kExpectedCommon[row].pattern);
            // ByteOf sees just the first byte, so without this check a replacement with a correct
            // first byte and extra ones after it would pass.
            ASSERT_EQ(table[row].replacement.size(), 1u);
            EXPECT_EQ(ByteOf(table[row].replacement), kExpectedCommon[row].bytes[column]);
        }
    }
    const TransliterationTable skt = GetTransliterationTable(fontSktTimes);
    ASSERT_EQ(skt.size(), std::size(kExpectedSktTimes));
    for (std::size_t row = 0; row < skt.size(); ++row) {
        SCOPED_TRACE("font 5 row " + std::to_string(row + 1));
        EXPECT_EQ(skt[row].pattern, kExpectedSktTimes[row].pattern);
        ASSERT_EQ(skt[row].replacement.size(), 1u);
        EXPECT_EQ(ByteOf(skt[row].replacement), kExpectedSktTimes[row].byte);
    }
}

// A few bytes that users know by sight, checked through the pattern rather than the row number.
TEST(TransliterationTables, SpotChecksByPattern) {
    struct Case {
        TargetFont font;
        std::string_view pattern;
        unsigned byte;
    };
    constexpr Case kCases[] = {
        {fontCSX, "aa", 0xE0},           {fontCSX, "Aa", 0xE2},
        {fontCSX, "~n", 0xA4},           {fontCSX, "\"N", 0xF0},
        {fontLeedsBit, "aa", 0x8C},      {fontLeedsBit, ".L", 0xE2},
        {fontLeedsBit, ".t", 0xCA},      {fontLeedsBit, "~N", 0x84},
        {fontTimesNorman, ".t", 0xA0},   {fontTimesNorman, ".L", 0xE2},
        {fontTimesNorman, "\"M", 0xC8},  {fontVriRomanPali, "aa", 0xB1},
        {fontVriRomanPali, ".t", 0xB5},  {fontVriRomanPali, ".M", 0xFE},
        {fontVriRomanPali, "\"N", 0xA9}, {fontSktTimes, "aa", 0xE6},
        {fontSktTimes, ".L", 0xA1},      {fontSktTimes, "\"M", 0xBA},
        {fontSktTimes, "~N", 0xD1},      {fontSktTimes, ".t", 0xA5},
    };
    for (const Case& c : kCases) {
        const TransliterationTable table = GetTransliterationTable(c.font);
        const std::size_t row = RowOf(table, c.pattern);
        ASSERT_LT(row, table.size()) << "font " << c.font << " has no row " << c.pattern;
        EXPECT_EQ(ByteOf(table[row].replacement), c.byte)
            << "font " << c.font << " pattern " << c.pattern;
    }
}

TEST(TransliterationTables, CodesThatNameNoFontHaveAnEmptyTable) {
    // 0 and 6 are the nearest codes outside 1 to 5. The extremes catch a lookup that turns the
    // code into an index before checking its range, as INT_MIN - 1 overflows.
    for (const TargetFont font : {0, 6, 7, -1, -5, INT_MIN, INT_MAX}) {
        EXPECT_TRUE(GetTransliterationTable(font).empty()) << "code " << font;
    }
}

class EachTable : public ::testing::TestWithParam<FontCase> {
  protected:
    TransliterationTable table() const { return GetTransliterationTable(GetParam().font); }
};

TEST_P(EachTable, HasTwentyTwoRowsOfTwoAsciiBytesToOneHighByte) {
    ASSERT_EQ(table().size(), 22u);
    for (const Substitution& row : table()) {
        ASSERT_EQ(row.pattern.size(), 2u) << row.pattern;
        for (const char c : row.pattern) {
            // The bounds leave out space and DEL. A byte above 0x7F fails either way: it is
            // negative and fails the first test where char is signed, and fails the second where
            // it is not.
            EXPECT_TRUE(c > 0x20 && c < 0x7F) << row.pattern;
        }
        ASSERT_EQ(row.replacement.size(), 1u) << row.pattern;
        // 0x84 and 0xFE are the lowest and highest bytes in the expected lists. Since patterns
        // stay below 0x7F, a replacement can never become part of a pattern that a later pass
        // looks for.
        EXPECT_GE(ByteOf(row.replacement), 0x84u) << row.pattern;
        EXPECT_LE(ByteOf(row.replacement), 0xFEu) << row.pattern;
    }
}

TEST_P(EachTable, CoversTheSamePatternsAsEveryOtherTable) {
    const std::vector<std::string_view> patterns = PatternsOf(table());
    const std::set<std::string_view> unique(patterns.begin(), patterns.end());
    // The set drops repeats, so a smaller size means a repeated pattern; the comparisons below are
    // between sets and would not notice one.
    EXPECT_EQ(unique.size(), patterns.size()) << "a pattern appears twice";
    for (const FontCase& other : kFonts) {
        const std::vector<std::string_view> otherPatterns =
            PatternsOf(GetTransliterationTable(other.font));
        EXPECT_EQ(unique, std::set<std::string_view>(otherPatterns.begin(), otherPatterns.end()))
            << "fonts " << GetParam().font << " and " << other.font;
    }
}

TEST_P(EachTable, RestrainedMFormsGiveTheSameByte) {
    const TransliterationTable t = table();
    EXPECT_EQ(t[RowOf(t, ".m")].replacement, t[RowOf(t, "\"m")].replacement);
    EXPECT_EQ(t[RowOf(t, ".M")].replacement, t[RowOf(t, "\"M")].replacement);
    EXPECT_NE(t[RowOf(t, ".m")].replacement, t[RowOf(t, ".M")].replacement);
}

// Only the two spellings of the restrained m may share a byte; anything else would make two
// letters look alike in that font.
TEST_P(EachTable, NoByteIsSharedExceptByTheRestrainedMForms) {
    std::map<unsigned, std::set<std::string_view>> patternsByByte;
    for (const Substitution& row : table()) {
        patternsByByte[ByteOf(row.replacement)].insert(row.pattern);
    }
    const std::set<std::set<std::string_view>> allowedPairs{{".m", "\"m"}, {".M", "\"M"}};
    for (const auto& [byte, patterns] : patternsByByte) {
        if (patterns.size() > 1) {
            EXPECT_TRUE(allowedPairs.contains(patterns)) << "byte " << byte << " is shared";
        }
    }
    // 22 rows less one for each of the two shared pairs leaves 20 distinct bytes; a pair that
    // stopped sharing would raise the count.
    EXPECT_EQ(patternsByByte.size(), 20u);
}

TEST_P(EachTable, HasNoRowForOtherCapitalisations) {
    for (const std::string_view pattern : {"AA", "II", "UU", "aA", "iI", "uU", "ee", "oo"}) {
        EXPECT_EQ(RowOf(table(), pattern), table().size()) << pattern;
    }
}

// "Aaa" must read as A and a long a; that needs the lower-case pass to run first.
TEST_P(EachTable, LowerCaseDoubledVowelComesBeforeItsCapital) {
    // With "aa" first, "Aaa" is matched at its second character and gives A and the long a; with
    // "Aa" first, it would give a capital long a followed by a short a.
    for (const auto& [lower, capital] : {std::pair{"aa", "Aa"}, {"ii", "Ii"}, {"uu", "Uu"}}) {
        EXPECT_LT(RowOf(table(), lower), RowOf(table(), capital)) << lower;
        // Without this a missing capital would slip through, because RowOf would return 22 for it
        // and the lower-case row would still come before that.
        EXPECT_LT(RowOf(table(), capital), table().size()) << capital;
    }
}

INSTANTIATE_TEST_SUITE_P(TransliterationTable, EachTable, ::testing::ValuesIn(kFonts),
                         test::ByCaseName{});

TEST(TransliterationTables, CodesOneToFourApplyTheSameOrder) {
    const std::vector<std::string_view> csx = PatternsOf(GetTransliterationTable(fontCSX));
    for (const TargetFont font : {fontLeedsBit, fontTimesNorman, fontVriRomanPali}) {
        EXPECT_EQ(PatternsOf(GetTransliterationTable(font)), csx) << "font " << font;
    }
    // Code 5 holds the same patterns, as EachTable checks, so the difference here is one of order
    // alone; it starts at row 3.
    EXPECT_NE(PatternsOf(GetTransliterationTable(fontSktTimes)), csx);
}

TEST(TransliterationTables, LeedsBitAndTimesNormanDifferInRowFifteenAlone) {
    const TransliterationTable leeds = GetTransliterationTable(fontLeedsBit);
    const TransliterationTable times = GetTransliterationTable(fontTimesNorman);
    ASSERT_EQ(leeds.size(), times.size());
    std::vector<std::size_t> differing;
    for (std::size_t row = 0; row < leeds.size(); ++row) {
        EXPECT_EQ(leeds[row].pattern, times[row].pattern);
        if (leeds[row].replacement != times[row].replacement) {
            differing.push_back(row + 1);
        }
    }
    // Rows are counted from 1 in this list, so 15 is the row at index 14, where LeedsBit has 0xCA
    // and TimesNorman 0xA0.
    EXPECT_EQ(differing, std::vector<std::size_t>{15});
    EXPECT_EQ(leeds[14].pattern, ".t");
}

}  // namespace
}  // namespace akkharin
