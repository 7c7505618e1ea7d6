#include "options.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "schemes/scheme_registry.h"
#include "support/case_name.h"

namespace akkharin::cli {
namespace {

struct ParseCase {
    const char* name;
    std::vector<std::string_view> args;
    Action action;
    int font;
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
    if (c.action == Action::convert) {
        EXPECT_EQ(FindSchemeEntry(parsed.options.conversion.targetName())->code, c.font);
        EXPECT_EQ(parsed.options.conversion.sourceName(), "ascii");
        ASSERT_EQ(parsed.options.inputs.size(), 1u);
        EXPECT_EQ(parsed.options.inputs[0], c.input);
        EXPECT_EQ(parsed.options.output, c.output);
    }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Cases, ParseOptionsAccepts, ::testing::Values(
    ParseCase{"DefaultIsUnicode",      {"in.txt", "out.txt"},                    Action::convert, 0, "in.txt", "out.txt"},
    ParseCase{"FontByCode",            {"--font", "1", "a", "b"},                Action::convert, 1, "a", "b"},
    ParseCase{"FontWithEquals",        {"--font=5", "a", "b"},                   Action::convert, 5, "a", "b"},
    ParseCase{"FontAfterFiles",        {"a", "b", "--font", "3"},                Action::convert, 3, "a", "b"},
    ParseCase{"FontBetweenFiles",      {"a", "--font", "4", "b"},                Action::convert, 4, "a", "b"},
    ParseCase{"NameCsxCapitals",       {"--font", "CSX", "a", "b"},              Action::convert, 1, "a", "b"},
    ParseCase{"NameLeedsBitMixed",     {"--font", "LeedsBit", "a", "b"},         Action::convert, 2, "a", "b"},
    ParseCase{"NameTimesNorman",       {"--font", "TIMES-NORMAN", "a", "b"},     Action::convert, 3, "a", "b"},
    ParseCase{"NameVriRomanPali",      {"--font=vriromanpali", "a", "b"},        Action::convert, 4, "a", "b"},
    ParseCase{"NameSktTimes",          {"--font", "Skt-Times", "a", "b"},        Action::convert, 5, "a", "b"},
    ParseCase{"DashesAreStreams",      {"-", "-"},                               Action::convert, 0, "-", "-"},
    ParseCase{"DoubleDashEndsOptions", {"--", "-in.txt", "--font"},              Action::convert, 0, "-in.txt", "--font"},
    ParseCase{"EmptyNameIsAFile",      {"", "out.txt"},                          Action::convert, 0, "", "out.txt"},
    ParseCase{"Help",                  {"--help"},                               Action::help,    2, "", ""},
    ParseCase{"Version",               {"--version"},                            Action::version, 2, "", ""},
    ParseCase{"ListFonts",             {"--list-fonts"},                         Action::listFonts, 2, "", ""},
    // A filter by default: standard input and output where no file is named.
    ParseCase{"NoFilesIsAFilter",      {},                                       Action::convert, 0, "-", "-"},
    ParseCase{"OneFileToStdout",       {"in.txt"},                               Action::convert, 0, "in.txt", "-"},
    ParseCase{"OutputOption",          {"in.txt", "-o", "out.txt"},              Action::convert, 0, "in.txt", "out.txt"},
    ParseCase{"OutputLongOption",      {"--output=out.txt"},                     Action::convert, 0, "-", "out.txt"},
    ParseCase{"OutputGlued",           {"-oout.txt", "in.txt"},                  Action::convert, 0, "in.txt", "out.txt"},
    // getopt_long's conventions.
    ParseCase{"ShortHelp",             {"-h"},                                   Action::help,    2, "", ""},
    ParseCase{"ShortVersion",          {"-V"},                                   Action::version, 2, "", ""},
    ParseCase{"Abbreviated",           {"--fon", "1", "--lin", "lf", "a", "b"},  Action::convert, 1, "a", "b"},
    ParseCase{"AbbreviatedHelp",       {"--he"},                                 Action::help,    2, "", ""},
    ParseCase{"LastFontWins",          {"--font", "1", "--font", "5", "a", "b"}, Action::convert, 5, "a", "b"},
    ParseCase{"LastOfToAndFontWins",   {"--to", "unicode", "--font", "3", "a"},  Action::convert, 3, "a", "-"},
    ParseCase{"BundledQuiet",          {"-qo", "out.txt", "in.txt"},             Action::convert, 0, "in.txt", "out.txt"},
    ParseCase{"DashAloneIsStdin",      {"-", "-o", "x"},                         Action::convert, 0, "-", "x"}
), test::ByCaseName{});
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
    RefuseCase{"ThreeFiles",         {"a", "b", "c"},                     "too many arguments, starting at 'c' (use --output-dir for several inputs)"},
    RefuseCase{"OutputAndTwoFiles",  {"-o", "x", "a", "b"},               "too many arguments, starting at 'b' (use --output-dir for several inputs)"},
    RefuseCase{"OutputAndFolder",    {"-o", "x", "-d", "y", "a"},         "-o names one output, -d a folder for several: give one of them"},
    RefuseCase{"Ambiguous",          {"--f", "1", "a"},                   "option '--f' is ambiguous (--from, --font)"},
    RefuseCase{"FlagWithAValue",     {"--quiet=yes", "a"},                "'--quiet' takes no value"},
    RefuseCase{"ShortWithoutValue",  {"a", "-d"},                         "-d needs a folder"},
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
    RefuseCase{"ListFontsWithFile",  {"--list-fonts", "a"},               "--list-fonts takes no other arguments"},
    RefuseCase{"ListFontsWithFont",  {"--font", "2", "--list-fonts"},     "--list-fonts takes no other arguments"},
    RefuseCase{"HelpWithAWord",      {"--help", "extra"},                 "--help takes no other arguments"},
    RefuseCase{"HelpWithAnOption",   {"--help", "--bogus", "a"},          "unknown option '--bogus'"},
    RefuseCase{"HelpAfterAFont",     {"--font", "2", "--help"},           "--help takes no other arguments"},
    RefuseCase{"VersionWithHelp",    {"--version", "--help"},             "--version takes no other arguments"},
    RefuseCase{"ListFontsToDetect",  {"--list-fonts", "--detect", "a"},   "--list-fonts takes no other arguments"}
), test::ByCaseName{});
// clang-format on

// The registry's fonts, by the codes and names the command line has always taken.
TEST(Schemes, FontsKeepTheirCodesNamesAndCaptions) {
    const std::vector<std::tuple<TargetFont, std::string_view, std::string_view>> expected{
        {1, "csx", "CSX"},
        {2, "leedsbit", "LeedsBit PaliTranslit"},
        {3, "times-norman", "Times_Norman"},
        {4, "vriromanpali", "VriRomanPali CN"},
        {5, "skt-times", "Skt Times"},
    };
    for (const auto& [code, name, caption] : expected) {
        const Scheme* const scheme = SchemeOfFont(code);
        ASSERT_NE(scheme, nullptr) << code;
        EXPECT_EQ(scheme->name, name);
        EXPECT_EQ(scheme->displayName, caption);
        EXPECT_EQ(FindScheme(name), scheme);
        EXPECT_EQ(FindScheme(std::string(1, static_cast<char>('0' + code))), scheme);
    }
}

struct SchemeOptionCase {
    const char* name;
    std::vector<std::string_view> args;
    std::string_view from;
    std::string_view to;
    friend void PrintTo(const SchemeOptionCase& c, std::ostream* os) { *os << c.name; }
};

class ParseSchemeOptions : public ::testing::TestWithParam<SchemeOptionCase> {};

TEST_P(ParseSchemeOptions, NameTheSchemes) {
    const SchemeOptionCase& c = GetParam();
    const ParsedOptions parsed = ParseOptions(c.args);
    ASSERT_EQ(parsed.error, "");
    EXPECT_EQ(parsed.options.conversion.sourceName(), c.from);
    EXPECT_EQ(parsed.options.conversion.targetName(), c.to);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Cases, ParseSchemeOptions, ::testing::Values(
    SchemeOptionCase{"Defaults",        {"a", "b"},                                  "ascii",    "unicode"},
    SchemeOptionCase{"ToUnicode",       {"--to", "unicode", "a", "b"},               "ascii",    "unicode"},
    SchemeOptionCase{"AliasUtf8",       {"--to=UTF8", "a", "b"},                     "ascii",    "unicode"},
    SchemeOptionCase{"AliasIast",       {"--to", "iast", "a", "b"},                  "ascii",    "unicode"},
    SchemeOptionCase{"FontToFont",      {"--from", "csx", "--to", "5", "a", "b"},    "csx",      "skt-times"},
    SchemeOptionCase{"FontToAscii",     {"--from=2", "--to", "ascii", "a", "b"},     "leedsbit", "ascii"},
    SchemeOptionCase{"AutoInAnyCase",   {"--from", "AUTO", "--to", "SINHALA", "a"},  "auto",     "sinhala"},
    SchemeOptionCase{"LastFromWins",    {"--from", "csx", "--from=Auto", "a"},       "auto",     "unicode"}
), test::ByCaseName{});
// clang-format on

TEST(ParseOptions, TakesTheConversionOptions) {
    const std::vector<std::string_view> args{
        "--from",        "unicode",           "--to",   "leedsbit", "--m-dot", "above",
        "--line-end=lf", "--replace-unknown", "-qdout", "x.txt",    "y.txt"};
    const ParsedOptions parsed = ParseOptions(args);
    ASSERT_EQ(parsed.error, "");
    EXPECT_TRUE(parsed.options.quiet);
    // Each shows in the bytes: ṃ with its dot above, '?' for ś, and CR LF read as LF.
    EXPECT_EQ(
        ConvertTextToBytes("sa\xE1\xB9\x83 \xC5\x9B\r\n", parsed.options.conversion, "x.txt").data,
        "sa\xD7 ?\n");
    EXPECT_EQ(parsed.options.outputDir, "out");
    EXPECT_EQ(parsed.options.inputs, (std::vector<std::string>{"x.txt", "y.txt"}));
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(SchemeOptions, ParseOptionsRefuses, ::testing::Values(
    RefuseCase{"UnknownScheme",      {"--to", "latin", "a", "b"},          "unknown scheme 'latin' (see --list-schemes)"},
    RefuseCase{"FontIsNotUnicode",   {"--font", "unicode", "a", "b"},      "unknown font 'unicode' (see --list-fonts)"},
    RefuseCase{"EarlierBadValue",    {"--from", "latin", "--from", "1", "a"}, "unknown scheme 'latin' (see --list-schemes)"},
    RefuseCase{"BadMDot",            {"--m-dot", "over", "a", "b"},        "--m-dot takes below or above, not 'over'"},
    RefuseCase{"BadLineEnd",         {"--line-end", "cr", "a", "b"},       "--line-end takes crlf or lf, not 'cr'"},
    RefuseCase{"EmptyScheme",        {"--from=", "a", "b"},                "unknown scheme '' (see --list-schemes)"},
    RefuseCase{"EmptyMDot",          {"--m-dot", "", "a", "b"},            "--m-dot takes below or above, not ''"},
    RefuseCase{"EmptySinhalaZwj",    {"--sinhala-zwj=", "a", "b"},         "--sinhala-zwj takes bjt, none, common or all, not ''"},
    RefuseCase{"OutputDirNoInput",   {"-d", "out"},                        "missing INPUT"},
    RefuseCase{"OutputDirStdin",     {"-d", "out", "-"},                   "--output-dir takes named inputs, not '-'"},
    RefuseCase{"ListSchemesAndFile", {"--list-schemes", "a"},              "--list-schemes takes no other arguments"},
    RefuseCase{"DetectQuiet",        {"--detect", "-q", "a"},              "--detect takes only files"},
    RefuseCase{"OldFormatsToPdf",    {"--old-formats-to", "pdf", "-d", "o", "a"}, "--old-formats-to takes docx or odt, not 'pdf'"},
    RefuseCase{"OldFormatsToNoDir",  {"--old-formats-to=odt", "a.doc", "b.docx"}, "--old-formats-to applies to -d: give OUTPUT the extension it should have"}
), test::ByCaseName{});
// clang-format on

}  // namespace
}  // namespace akkharin::cli
