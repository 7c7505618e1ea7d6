/*
 * Checks that the single scan of CompiledPair gives the same text as replacing row by row, and
 * that tables where the two could differ are turned down. Each table in kTables is first checked
 * for the expected scannable() answer; only an accepted one then has random lines put through both
 * ways. The remaining tests cover the built-in tables and the choice of a pair by the character
 * after it.
 */
#include "schemes/compiled_pair.h"

#include <gtest/gtest.h>

#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "naive_transliterate.h"
#include "schemes/scheme_registry.h"
#include "support/case_name.h"

namespace akkharin {
namespace {

struct TableCase {
    const char* name;
    std::vector<Substitution> rows;
    // The answer expected from scannable(). Where it is false, there is no scan to compare and the
    // test ends there.
    bool usable;
};

void PrintTo(const TableCase& c, std::ostream* os) {
    *os << c.name;
}

// The one-scan shortcut must turn down every table where a scan could differ from the passes.
const TableCase kTables[] = {
    {"DoubledThenCapital", {{"aa", "\x90"}, {"Aa", "\x91"}, {".t", "\x92"}}, true},
    {"CapitalBeforeDoubled", {{"Aa", "\x91"}, {"aa", "\x90"}}, false},
    {"ChainedPairs", {{"ab", "\x90"}, {"bc", "\x91"}}, false},
    {"PairEndingInADoubledLetter", {{"aa", "\x90"}, {"ba", "\x91"}, {"ab", "\x92"}}, false},
    {"ReplacementInsideAPattern", {{"ab", "c"}, {"cd", "\x91"}}, false},
    {"LongerReplacement", {{"ab", "\x90\x91"}}, false},
    {"ThreeBytePattern", {{"abc", "\x90"}}, false},
    {"RepeatedPattern", {{"ab", "\x90"}, {"ab", "\x91"}}, true},
    {"Empty", {}, true},
};

class CompiledPairTable : public ::testing::TestWithParam<TableCase> {};

TEST_P(CompiledPairTable, IsUsedOnlyWhereItEqualsTheRowByRowPasses) {
    const TableCase& c = GetParam();
    const CompiledPair scanner(c.rows);
    ASSERT_EQ(scanner.scannable(), c.usable);
    if (!scanner.scannable()) {
        return;
    }
    // The fixed seed makes a failing line come up again on the next run.
    std::mt19937 random(12345);
    // Mostly letters of the patterns above, so overlaps are frequent, with one replacement byte
    // that may already stand in the input. Lines are 0 to 23 characters long.
    const std::string alphabet = "aAbcdt.\x90";
    for (int n = 0; n < 5000; ++n) {
        std::string line;
        for (std::size_t length = random() % 24; length > 0; --length) {
            line += alphabet[random() % alphabet.size()];
        }
        std::string expected = line;
        // Row order matters: with "aa" before "Aa", the line "Aaa" becomes "A\x90" in the first
        // pass, and the second finds nothing.
        for (const Substitution& row : c.rows) {
            test::NaiveReplaceAll(expected, row.pattern, row.replacement);
        }
        std::string actual = line;
        scanner.Apply(actual);
        ASSERT_EQ(actual, expected) << "line \"" << line << "\"";
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, CompiledPairTable, ::testing::ValuesIn(kTables),
                         test::ByCaseName{});

TEST(CompiledPair, ServesEveryFontTable) {
    // The bound is the last font tested; one placed after it would not be reached.
    for (TargetFont font = fontCSX; font <= fontSktTimes; ++font) {
        const CompiledPair compiled(GetTransliterationTable(font));
        EXPECT_TRUE(compiled.scannable()) << "font " << font;
        EXPECT_TRUE(compiled.shaped()) << "font " << font;
    }
    EXPECT_TRUE(CompiledPair(UnicodeScheme().table).shaped());
}

// The capital of a doubled vowel gives way to it, and only to it; other rows are taken whatever
// follows them.
TEST(CompiledPair, TakesACapitalOnlyWhenItsVowelIsNotDoubledAfterIt) {
    const CompiledPair& compiled = CompiledPair::For(UnicodeScheme());
    struct Case {
        const char* text;
        bool taken;
    };
    for (const Case c : {Case{"Aaa", false}, Case{"Aab", true}, Case{"aaa", true},
                         Case{".tt", true}, Case{"Aa", true}, Case{"AAa", false}}) {
        const std::string_view t = c.text;
        // Zero stands for no character after the pair, as in "Aa", which is then taken.
        const char32_t after = t.size() > 2 ? static_cast<unsigned char>(t[2]) : 0;
        EXPECT_EQ(compiled.Taken(static_cast<unsigned char>(t[0]), static_cast<unsigned char>(t[1]),
                                 after) != CompiledPair::kNone,
                  c.taken)
            << c.text;
    }
}

// A pattern of another shape would be missed by the readers that skip to the pairs of that shape.
TEST(CompiledPair, TellsATableWithAPatternOfAnotherShape) {
    // One row such as "ab" is enough to make the whole table unshaped.
    const Substitution rows[] = {{"aa", "\x90"}, {"ab", "\x91"}};
    EXPECT_FALSE(CompiledPair(rows).shaped());
}

}  // namespace
}  // namespace akkharin
