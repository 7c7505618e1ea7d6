#include "text/convert_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace akkharin {
namespace {

// Bytes from memory, at most step of them a read, as a browser or a pipe hands them.
struct Recorded : TextEvents {
    void Ambiguous(TextPlace place, char32_t character, std::size_t number) override {
        places.push_back({place.line, place.column, character, number});
    }
    struct Place {
        std::size_t line, column;
        char32_t character;
        std::size_t number;
        bool operator==(const Place&) const = default;
    };
    std::vector<Place> places;
};

TextOptions Between(const char* from, const char* to) {
    return {FindScheme(from), FindScheme(to), LineEnd::crlf, {}};
}

// The driver works from any source: the same output whether the bytes come whole or one by one,
// in both of its ways (by block and by line).
TEST(ConvertText, GivesTheSameOutputWhateverTheReadsHandIt) {
    const std::string typed(200000, 'a');
    for (const auto& [from, to, input, expected] :
         {std::tuple{"ascii", "leedsbit", std::string("Aaa Eva.m\n.t"),
                     std::string("A\x8C Eva\xB5\r\n\xCA\r\n")},
          std::tuple{"unicode", "ascii", std::string("\xC4\x81\xE1\xB9\xAD\n"),
                     std::string("aa.t\r\n")},
          std::tuple{"ascii", "leedsbit", typed, std::string(100000, '\x8C') + "\r\n"}}) {
        for (const std::size_t step : {std::size_t{1}, std::size_t{7}, std::size_t{1} << 20}) {
            MemorySource source(input, step);
            MemorySink sink;
            Recorded events;
            TextReport report;
            ConvertTextByBlock(source, sink, Between(from, to), events, report);
            EXPECT_EQ(sink.bytes(), expected) << from << " -> " << to << ", reads of " << step;
        }
    }
}

// Typed text into a font stops at its first Ctrl-Z as the Windows program does, and tells where and
// how much was left; everywhere else a Ctrl-Z that ends the input is dropped and any other one is
// a character like any other, in UTF-16 too. The same by block and by line, however it is read.
TEST(ConvertText, EndsAtACtrlZOnlyWhereTheWindowsProgramDoes) {
    struct Case {
        const char* from;
        const char* to;
        std::string input;
        std::string expected;
        std::size_t stopLine = 0;
        std::uint64_t notConverted = 0;
    };
    const std::string rest(200000, 'a');
    const std::vector<Case> cases = {
        {"ascii", "leedsbit", "aa\r\n\x1Asecond .thaana\r\n", "\x8C\r\n", 2, 16},
        {"ascii", "csx", "x\ny\n.t\x1A\x1A" + rest, "x\r\ny\r\n\xF1\r\n", 3, 200001},
        {"ascii", "leedsbit", "aa\x1A", "\x8C\r\n", 1, 0},
        {"ascii", "leedsbit", "\x1A", "", 1, 0},
        {"ascii", "unicode",
         "aa\x1A"
         "aa\r\n\x1A",
         "\xC4\x81\x1A\xC4\x81\r\n"},
        {"ascii", "ascii", "a\x1A\x1A", "a\x1A"},
        {"unicode", "csx", "a\r\n\x1Asecond .thaana\r\n", "a\r\n\x1Asecond .thaana\r\n"},
        {"unicode", "ascii",
         "\xC4\x81\x1A"
         "b\x1A",
         "aa\x1A"
         "b"},
        {"unicode", "unicode", "\xEF\xBB\xBF\x1A", ""},
        {"unicode", "leedsbit", std::string("\xFF\xFE\x01\x01\x1A\0b\0\x1A\0", 10),
         "\x8C\x1A"
         "b"},
        {"unicode", "leedsbit", std::string("\xFE\xFF\x01\x01\0\x1A\0b\0\x1A", 10),
         "\x8C\x1A"
         "b"},
        {"unicode", "leedsbit", std::string("\xFE\xFF\x01\x1A", 4), "\x3F"},
        {"leedsbit", "unicode", "\x8C\x1A\x1A", "\xC4\x81\x1A"},
        {"leedsbit", "csx", "\x8C\x1A\n\x1A", "\xE0\x1A\r\n"},
        {"leedsbit", "ascii", "\x1A\x8C\x1A",
         "\x1A"
         "aa"},
    };
    for (const Case& c : cases) {
        for (const auto convert : {ConvertTextByBlock, ConvertTextByLine}) {
            for (const std::size_t step : {std::size_t{1}, std::size_t{2}, std::size_t{1} << 20}) {
                MemorySource source(c.input, step);
                MemorySink sink;
                Recorded events;
                TextReport report;
                TextOptions options = Between(c.from, c.to);
                options.conversion.replaceUnknown = true;
                convert(source, sink, options, events, report);
                const std::string where =
                    std::string(c.from) + " -> " + c.to + " " +
                    ::testing::PrintToString(c.input.substr(0, 30)) +
                    (convert == ConvertTextByBlock ? " by block" : " by line") + ", reads of " +
                    std::to_string(step);
                EXPECT_EQ(sink.bytes(), c.expected) << where;
                EXPECT_EQ(report.stopLine, c.stopLine) << where;
                EXPECT_EQ(report.bytesNotConverted, c.notConverted) << where;
            }
        }
    }
}

TEST(ConvertText, TellsAmbiguousPlacesWithTheirLineAndColumn) {
    MemorySource source("x\naa\n", 3);
    MemorySink sink;
    Recorded events;
    TextReport report;
    ConvertTextByBlock(source, sink, Between("unicode", "ascii"), events, report);
    EXPECT_EQ(events.places, (std::vector<Recorded::Place>{{2, 1, U'a', 1}}));
    EXPECT_EQ(report.ambiguous, 1u);
}

TEST(ConvertText, StopsAtACharacterTheTargetCannotShowNamingItsPlace) {
    // The last: a byte that is not UTF-8, read as Windows-1252 U+0152, which LeedsBit cannot show;
    // the input held the byte.
    for (const auto& [from, input, line, column, character, damaged] :
         {std::tuple{"unicode", std::string("ok\nx\xC5\x9B"), 2u, 2u, U'\u015B', false},
          std::tuple{"unicode", std::string("ab\n\nabc\xC5\x92"), 3u, 4u, U'\u0152', false},
          std::tuple{"unicode", std::string("a\nb\x8C"), 2u, 2u, U'\u0152', true}}) {
        MemorySource source(input, 2);
        MemorySink sink;
        Recorded events;
        TextReport report;
        TextOptions options = Between(from, "leedsbit");
        try {
            ConvertTextByBlock(source, sink, options, events, report);
            ADD_FAILURE() << from << ": no error";
        } catch (const UnshowableCharacter& unshowable) {
            EXPECT_EQ(unshowable.place.line, line) << from;
            EXPECT_EQ(unshowable.place.column, column) << from;
            EXPECT_EQ(unshowable.character, character) << from;
            EXPECT_EQ(unshowable.damage.has_value(), damaged) << input;
        }
    }
}

}  // namespace
}  // namespace akkharin
