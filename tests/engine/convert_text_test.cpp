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
            StringSink sink;
            Recorded events;
            TextReport report;
            ConvertText(source, sink, Between(from, to), events, report);
            EXPECT_EQ(sink.bytes(), expected) << from << " -> " << to << ", reads of " << step;
        }
    }
}

TEST(ConvertText, TellsAmbiguousPlacesWithTheirLineAndColumn) {
    MemorySource source("x\naa\n", 3);
    StringSink sink;
    Recorded events;
    TextReport report;
    ConvertText(source, sink, Between("unicode", "ascii"), events, report);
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
        StringSink sink;
        Recorded events;
        TextReport report;
        TextOptions options = Between(from, "leedsbit");
        try {
            ConvertText(source, sink, options, events, report);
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
