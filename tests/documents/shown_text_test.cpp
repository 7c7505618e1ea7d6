// Text that a message repeats from a document, shown so that it cannot act on the terminal.

#include "shown_text.h"

#include <gtest/gtest.h>

#include <string>

#include "support/case_name.h"

namespace akkharin::document {
namespace {

struct ShownCase {
    std::string name;
    std::string text;
    std::string shown;       // by ShownText
    std::string inAMessage;  // by ShownMessage
};

void PrintTo(const ShownCase& c, std::ostream* os) {
    *os << c.name;
}

class ShownTextTest : public ::testing::TestWithParam<ShownCase> {};

TEST_P(ShownTextTest, EscapesWhatIsNotShown) {
    EXPECT_EQ(ShownText(GetParam().text), GetParam().shown);
    EXPECT_EQ(ShownMessage(GetParam().text), GetParam().inAMessage);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ShownTextTest,
    ::testing::Values(
        ShownCase{"PlainAsItIs", "application/vnd.oasis.opendocument.text",
                  "application/vnd.oasis.opendocument.text",
                  "application/vnd.oasis.opendocument.text"},
        ShownCase{"LettersOfAnyScriptAsTheyAre", "dhammaṃ ධම්මං", "dhammaṃ ධම්මං", "dhammaṃ ධම්මං"},
        ShownCase{"ControlsOfC0", "a\x1b[2K\rb", "'a\\x1B[2K\\x0Db'", "a\\x1B[2K\\x0Db"},
        ShownCase{"ControlsOfC1", "a\u009b2K\u0085", "'a\\u009B2K\\u0085'", "a\\u009B2K\\u0085"},
        ShownCase{"TheDirectionOfWhatFollows", "a\u202eb\u2066c", "'a\\u202Eb\\u2066c'",
                  "a\\u202Eb\\u2066c"},
        ShownCase{"BytesThatAreNotUtf8", "a\xe9\xff", "'a\\xE9\\xFF'", "a\\xE9\\xFF"},
        ShownCase{"AQuoteAndABackslashInQuotes", "it's a\\b\x7f", "'it\\'s a\\\\b\\x7F'",
                  "it's a\\b\\x7F"},
        ShownCase{"LongTextCutShort", std::string(150, 'x') + "\n",
                  "'" + std::string(100, 'x') + "'...", std::string(150, 'x') + "\\x0A"}),
    test::ByCaseName{});

}  // namespace
}  // namespace akkharin::document
