/*
 * Holds PairScanner to the plain model that makes one full pass over the line for each row.
 * Hand-made tables state whether the scanner must accept them; accepted ones are then compared
 * with the model on random lines, while rejected ones end at the usable() check. The last test
 * requires the tables from fontCSX to fontSktTimes to be accepted.
 */
#include "pair_scanner.h"

#include <gtest/gtest.h>

#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "naive_transliterate.h"
#include "support/case_name.h"

namespace akkharin {
namespace {

struct TableCase {
    const char* name;
    std::vector<Substitution> rows;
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

class PairScannerTable : public ::testing::TestWithParam<TableCase> {};

TEST_P(PairScannerTable, IsUsedOnlyWhereItEqualsTheRowByRowPasses) {
    const TableCase& c = GetParam();
    const PairScanner scanner(c.rows);
    ASSERT_EQ(scanner.usable(), c.usable);
    if (!scanner.usable()) {
        return;
    }
    // The fixed seed gives the same lines on every run, so a failure can be repeated.
    std::mt19937 random(12345);
    const std::string alphabet = "aAbcdt.\x90";
    for (int n = 0; n < 5000; ++n) {
        std::string line;
        for (std::size_t length = random() % 24; length > 0; --length) {
            line += alphabet[random() % alphabet.size()];
        }
        std::string expected = line;
        // Row order decides the result. With DoubledThenCapital, "Aaa" must become "A\x90" because
        // the "aa" pass runs first, although a scan from the left meets "Aa" first.
        for (const Substitution& row : c.rows) {
            test::NaiveReplaceAll(expected, row.pattern, row.replacement);
        }
        std::string actual = line;
        scanner.Apply(actual);
        ASSERT_EQ(actual, expected) << "line \"" << line << "\"";
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, PairScannerTable, ::testing::ValuesIn(kTables), test::ByCaseName{});

TEST(PairScanner, ServesEveryFontTable) {
    // Stepping with ++ relies on the font codes being consecutive.
    for (TargetFont font = fontCSX; font <= fontSktTimes; ++font) {
        EXPECT_TRUE(PairScanner(GetTransliterationTable(font)).usable()) << "font " << font;
    }
}

}  // namespace
}  // namespace akkharin
