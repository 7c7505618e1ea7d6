#include "options.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "case_name.h"
#include "fonts.h"

namespace akkharin::cli {
namespace {

struct ParseCase {
    const char* name;
    std::vector<std::string_view> args;
    Action action;
    TargetFont font;
    std::string input;
    std::string output;
    // The row name stands for the case wherever a test is listed or fails.
    friend void PrintTo(const ParseCase& c, std::ostream* os) { *os << c.name; }
};

class ParseOptionsAccepts : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseOptionsAccepts, GivesActionFontAndFiles) {
    const ParseCase& c = GetParam();
    const ParsedOptions parsed = ParseOptions(c.args);
    ASSERT_EQ(parsed.error, "");
    EXPECT_EQ(parsed.options.action, c.action);
    EXPECT_EQ(parsed.options.font, c.font);
    EXPECT_EQ(parsed.options.input, c.input);
    EXPECT_EQ(parsed.options.output, c.output);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Cases, ParseOptionsAccepts, ::testing::Values(
    ParseCase{"DefaultFontIsLeedsBit", {"in.txt", "out.txt"},                    Action::convert, 2, "in.txt", "out.txt"},
    ParseCase{"FontByCode",            {"--font", "1", "a", "b"},                Action::convert, 1, "a", "b"},
    ParseCase{"FontWithEquals",        {"--font=5", "a", "b"},                   Action::convert, 5, "a", "b"},
    ParseCase{"FontAfterFiles",        {"a", "b", "--font", "3"},                Action::convert, 3, "a", "b"},
    ParseCase{"FontBetweenFiles",      {"a", "--font", "4", "b"},                Action::convert, 4, "a", "b"},
    ParseCase{"NameCsxCapitals",       {"--font", "CSX", "a", "b"},              Action::convert, 1, "a", "b"},
    ParseCase{"NameLeedsBitMixed",     {"--font", "LeedsBit", "a", "b"},         Action::convert, 2, "a", "b"},
    ParseCase{"NameTimesNorman",       {"--font", "TIMES-NORMAN", "a", "b"},     Action::convert, 3, "a", "b"},
    ParseCase{"NameVriRomanPali",      {"--font=vriromanpali", "a", "b"},        Action::convert, 4, "a", "b"},
    ParseCase{"NameSktTimes",          {"--font", "Skt-Times", "a", "b"},        Action::convert, 5, "a", "b"},
    ParseCase{"DashesAreStreams",      {"-", "-"},                               Action::convert, 2, "-", "-"},
    ParseCase{"DoubleDashEndsOptions", {"--", "-in.txt", "--font"},              Action::convert, 2, "-in.txt", "--font"},
    ParseCase{"EmptyNameIsAFile",      {"", "out.txt"},                          Action::convert, 2, "", "out.txt"},
    ParseCase{"Help",                  {"--help"},                               Action::help,    2, "", ""},
    ParseCase{"HelpBeforeAnythingElse",{"--help", "--bogus", "a"},               Action::help,    2, "", ""},
    ParseCase{"Version",               {"--version"},                            Action::version, 2, "", ""},
    ParseCase{"ListFonts",             {"--list-fonts"},                         Action::listFonts, 2, "", ""}
), testing::ByCaseName{});
// clang-format on

struct RefuseCase {
    const char* name;
    std::vector<std::string_view> args;
    std::string reason;
    // The row name stands for the case wherever a test is listed or fails.
    friend void PrintTo(const RefuseCase& c, std::ostream* os) { *os << c.name; }
};

class ParseOptionsRefuses : public ::testing::TestWithParam<RefuseCase> {};

TEST_P(ParseOptionsRefuses, WithItsReason) {
    const RefuseCase& c = GetParam();
    EXPECT_EQ(ParseOptions(c.args).error, c.reason);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Cases, ParseOptionsRefuses, ::testing::Values(
    RefuseCase{"NoArguments",        {},                                  "missing INPUT and OUTPUT"},
    RefuseCase{"OnlyInput",          {"in.txt"},                          "missing OUTPUT"},
    RefuseCase{"OnlyFont",           {"--font", "2"},                     "missing INPUT and OUTPUT"},
    RefuseCase{"ThreeFiles",         {"a", "b", "c"},                     "too many arguments, starting at 'c'"},
    RefuseCase{"UnknownLongOption",  {"--bogus", "a", "b"},               "unknown option '--bogus'"},
    RefuseCase{"UnknownShortOption", {"-f", "2", "a", "b"},               "unknown option '-f'"},
    RefuseCase{"OptionsAreExact",    {"--Help"},                          "unknown option '--Help'"},
    RefuseCase{"BadOptionFirst",     {"--bogus", "--help"},               "unknown option '--bogus'"},
    RefuseCase{"FontZero",           {"--font", "0", "a", "b"},           "unknown font '0' (see --list-fonts)"},
    RefuseCase{"FontSix",            {"--font", "6", "a", "b"},           "unknown font '6' (see --list-fonts)"},
    RefuseCase{"FontLeadingZero",    {"--font", "02", "a", "b"},          "unknown font '02' (see --list-fonts)"},
    RefuseCase{"FontNegative",       {"--font=-1", "a", "b"},             "unknown font '-1' (see --list-fonts)"},
    RefuseCase{"FontPartOfName",     {"--font", "leeds", "a", "b"},       "unknown font 'leeds' (see --list-fonts)"},
    RefuseCase{"FontCaption",        {"--font", "Skt Times", "a", "b"},   "unknown font 'Skt Times' (see --list-fonts)"},
    RefuseCase{"FontEmpty",          {"--font=", "a", "b"},               "unknown font '' (see --list-fonts)"},
    RefuseCase{"FontWithoutValue",   {"a", "b", "--font"},                "--font needs a font code or name"},
    RefuseCase{"FontTwice",          {"--font", "1", "--font", "1", "a", "b"}, "--font may be given only once"},
    RefuseCase{"ListFontsWithFile",  {"--list-fonts", "a"},               "--list-fonts takes no other arguments"},
    RefuseCase{"ListFontsWithFont",  {"--font", "2", "--list-fonts"},     "--list-fonts takes no other arguments"}
), testing::ByCaseName{});
// clang-format on

TEST(FontNames, AreTheFiveFontsInCodeOrderWithTheirCaptions) {
    const std::vector<std::pair<TargetFont, std::string_view>> expected{
        {1, "CSX"},       {2, "LeedsBit PaliTranslit"}, {3, "Times_Norman"}, {4, "VriRomanPali CN"},
        {5, "Skt Times"},
    };
    const auto names = FontNames();
    ASSERT_EQ(names.size(), expected.size());
    for (std::size_t i = 0; i < names.size(); ++i) {
        EXPECT_EQ(names[i].code, expected[i].first);
        EXPECT_EQ(names[i].caption, expected[i].second);
        EXPECT_EQ(FindFont(names[i].option), names[i].code) << names[i].option;
        EXPECT_EQ(FindFont(std::string(1, static_cast<char>('0' + names[i].code))), names[i].code);
    }
}

}  // namespace
}  // namespace akkharin::cli
