// Into a script, a word is written only when it can be Pali; the rest stays in Roman and is told.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "text/convert_text.h"

namespace akkharin {
namespace {

struct NoEvents : TextEvents {
    void Ambiguous(TextPlace, char32_t, std::size_t) override {}
};

struct Case {
    const char* name;
    const char* from;
    const char* to;
    std::string input;
    std::string expected;
    std::vector<std::string> left;
    std::size_t leftCount;
};

// Through each way into a script: Roman Unicode by the script stream, the typed scheme, a font
// and UTF-16 by line, and one script into another.
// clang-format off
const Case kCases[] = {
    {"a font's run with English words", "leedsbit", "sinhala",
     "Eva\xB5 me bold Arial\n", "එවං මෙ bold Arial\r\n", {"bold", "Arial"}, 2},
    {"an address stays whole", "unicode", "thai",
     "dhamma https://example.org/dhamma\n", "ธมฺม https://example.org/dhamma\r\n",
     {"https://example.org/dhamma"}, 1},
    {"letters Pali does not have", "unicode", "devanagari",
     "dhammo café śś\n", "धम्मो café śś\r\n", {"café", "śś"}, 2},
    {"common words of other languages, though shaped like Pali", "unicode", "sinhala",
     "Evaṃ me sutaṃ. Thus have I heard, made\n", "එවං මෙ සුතං. Thus have ඉ heard, made\r\n",
     {"Thus", "have", "heard"}, 4},
    {"two vowels side by side", "ascii", "sinhala",
     "Buddho see\n", "බුද්ධො see\r\n", {"see"}, 1},
    {"an elided vowel and the niggahita as m are Pali", "unicode", "sinhala",
     "c’ assa karaṇīyam atthakusalena\n", "ච්’ අස්ස කරණීයම් අත්ථකුසලෙන\r\n", {}, 0},
    {"the alphabet's syllables", "unicode", "sinhala",
     "ṅa ṇa ḷa\n", "ඞ ණ ළ\r\n", {}, 0},
    {"more than are named", "unicode", "sinhala",
     "Evaṃ x1 bold font Arial Times\n", "එවං x1 bold font Arial Times\r\n",
     {"x", "bold", "font"}, 5},
    {"English notes in Sinhala into Thai", "sinhala", "thai",
     "බුද්ධං (see notes)\n", "พุทฺธํ (see notes)\r\n", {"see", "notes"}, 2},
    {"UTF-16 read by line", "unicode", "sinhala",
     std::string("\xFF\xFE" "b\0u\0d\0d\0h\0a\0 \0b\0o\0l\0d\0\n\0", 26),
     "බුද්ධ bold\r\n", {"bold"}, 1},
};
// clang-format on

TEST(RomanWords, AWordThatCannotBePaliStaysInRomanAndIsCounted) {
    for (const Case& c : kCases) {
        MemorySource source(c.input);
        MemorySink sink;
        NoEvents events;
        TextReport report;
        ConvertTextByBlock(source, sink,
                           {FindAnyScheme(c.from), FindAnyScheme(c.to), LineEnd::crlf, {}}, events,
                           report);
        EXPECT_EQ(sink.bytes(), c.expected) << c.name;
        EXPECT_EQ(report.leftInRoman.first, c.left) << c.name;
        EXPECT_EQ(report.leftInRoman.words, c.leftCount) << c.name;
    }
}

TEST(RomanWords, TheMessageCountsThemWithTheFirstFew) {
    LeftInRoman one;
    one.Add(U"bold");
    EXPECT_EQ(LeftInRomanMessage(one), "1 word is not Pali and was left in Roman (bold)");
    LeftInRoman many;
    for (const char32_t* word : {U"bold", U"Arial", U"font", U"Times"}) {
        many.Add(word);
    }
    EXPECT_EQ(LeftInRomanMessage(many),
              "4 words are not Pali and were left in Roman (bold, Arial, font, \u2026)");
}

}  // namespace
}  // namespace akkharin
