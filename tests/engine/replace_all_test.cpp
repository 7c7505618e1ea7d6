/*
 * Checks ReplaceAll, which rewrites a string in place, against a table of small cases and one long
 * text. Each row of the table becomes its own test through the parameterised fixture: the text is
 * copied, rewritten and compared whole. The rows fix the rule for matches: they are taken from the
 * left, do not overlap, and what was put in or closed up is not searched again.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "support/case_name.h"
#include "lines/transliterate.h"

namespace akkharin {
namespace {

using namespace std::string_literals;

struct ReplaceCase {
    std::string name;
    std::string text;
    std::string pattern;
    std::string replacement;
    std::string expected;
};

// GoogleTest finds this by argument-dependent lookup, so a failing row is shown by its name and
// not as a dump of the struct.
void PrintTo(const ReplaceCase& c, std::ostream* os) {
    *os << c.name;
}

// In OverlapFive the matches are at 0 and 2 and the fifth letter is left over: XXa. Texts with a
// NUL need the s suffix, or the string would end at it.
const std::vector<ReplaceCase> kReplaceCases{
    {"EmptyPatternChangesNothing", "abc", "", "X", "abc"},
    {"EmptyPatternOnEmptyText", "", "", "X", ""},
    {"EmptyText", "", "aa", "X", ""},
    {"NoOccurrence", "abcabc", "ca", "X", "abXbc"},
    {"PatternLongerThanText", "a", "aa", "X", "a"},
    {"WholeText", "aa", "aa", "X", "X"},
    {"AtStartAndEnd", "aaxyaa", "aa", "X", "XxyX"},
    {"AdjacentOccurrences", ".t.t.t", ".t", "X", "XXX"},
    {"OverlapTakesTheLeftmost", "aaa", "aa", "X", "Xa"},
    {"OverlapFive", "aaaaa", "aa", "X", "XXa"},
    {"EqualLength", "abxab", "ab", "cd", "cdxcd"},
    {"EmptyReplacement", "xaay", "aa", "", "xy"},
    // The tail that closes up behind a removal is not looked at again from the left.
    {"RemovalDoesNotRescan", "aabb", "ab", "", "ab"},
    {"InsertedBytesNotRescanned", "abb", "ab", "a", "ab"},
    {"LongerReplacement", "a.b.c", ".", "--", "a--b--c"},
    {"LongerReplacementHoldingThePattern", "xax", "a", "aa", "xaax"},
    {"LongerReplacementAdjacent", "aaa", "a", "bcd", "bcdbcdbcd"},
    {"LongerReplacementOverlap", "aaa", "aa", "aaaa", "aaaaa"},
    {"ThreeBytePattern", "ababcabc", "abc", "Z", "abZZ"},
    {"HighBytesCompareAsThemselves", "\xE0\x60\xE0", "\xE0", "a", "a\x60\x61"},
    {"HighByteNotEqualToItsLowTwin", "\x60\x61", "\xE0", "a", "\x60\x61"},
    {"NulInPattern", "a\0b\0"s, "\0"s, "-", "a-b-"},
    {"NulInReplacement", "xaay", "aa", "\0"s, "x\0y"s},
    {"CaseSensitive", "Aa aA AA", "aa", "X", "Aa aA AA"},
};

class ReplaceAllCase : public ::testing::TestWithParam<ReplaceCase> {};

TEST_P(ReplaceAllCase, RewritesTheText) {
    std::string text = GetParam().text;
    ReplaceAll(text, GetParam().pattern, GetParam().replacement);
    EXPECT_EQ(text, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(ReplaceAllCases, ReplaceAllCase, ::testing::ValuesIn(kReplaceCases),
                         test::ByCaseName{});

// 300000 letters hold 150000 pairs, so shrinking has one exact answer; growing must double the
// length.
TEST(ReplaceAll, WorksOnLongTextsInBothDirections) {
    const std::string input = std::string(300000, 'a');
    std::string shrunk = input;
    ReplaceAll(shrunk, "aa", "b");
    EXPECT_EQ(shrunk, std::string(150000, 'b'));
    std::string grown = input;
    ReplaceAll(grown, "a", "bc");
    EXPECT_EQ(grown.size(), 600000u);
    EXPECT_EQ(grown.find_first_not_of("bc"), std::string::npos);
    EXPECT_EQ(grown.find("cc"), std::string::npos);
}

}  // namespace
}  // namespace akkharin
