// A text handed over in chunks (TextStream) against the same text converted whole: the same bytes,
// the same warnings and the same failure, wherever the chunks are cut, and the output written as
// the text comes rather than held to its end.

#include <gtest/gtest.h>

#include <cstddef>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "akkharin/akkharin.h"
#include "support/case_name.h"
#include "support/file_bytes.h"
#include "support/random_text.h"

namespace akkharin {
namespace {

struct Outcome {
    std::string bytes;
    std::vector<std::string> warnings;
    std::optional<std::string> failure;  // the message of the Error thrown
    std::optional<ErrorPlace> place;
    std::vector<std::string> told;  // the warnings the Error carries
};

Options OptionsOf(const std::string& source, const std::string& target, bool replace = false) {
    OptionValues values;
    values.source = source;
    values.target = target;
    values.replaceUnknown = replace;
    return Options(values, FrontEnd::python);
}

Outcome Whole(std::string_view input, const Options& options) {
    Outcome outcome;
    MemorySource source(input);
    MemorySink sink;
    try {
        ConvertText(source, sink, options, "notes.txt",
                    [&](const std::string& warning) { outcome.warnings.push_back(warning); });
    } catch (const Error& error) {
        outcome.failure = error.what();
        outcome.place = error.place();
    }
    outcome.bytes = sink.bytes();
    return outcome;
}

// The input handed over in the pieces that cuts (ascending offsets) make.
Outcome Fed(std::string_view input, const Options& options, const std::vector<std::size_t>& cuts) {
    Outcome outcome;
    MemorySink sink;
    TextStream stream(options, sink, "notes.txt",
                      [&](const std::string& warning) { outcome.warnings.push_back(warning); });
    try {
        std::size_t at = 0;
        // Each chunk a copy of its own, gone once it is converted, as a caller's buffer is.
        for (const std::size_t cut : cuts) {
            stream.Convert(std::string(input.substr(at, cut - at)));
            at = cut;
        }
        stream.Convert(std::string(input.substr(at)));
        stream.Finish();
    } catch (const Error& error) {
        outcome.failure = error.what();
        outcome.place = error.place();
        outcome.told = error.warnings();
    }
    outcome.bytes = sink.bytes();
    return outcome;
}

void ExpectSame(const Outcome& fed, const Outcome& whole) {
    EXPECT_EQ(fed.failure, whole.failure);
    EXPECT_EQ(fed.warnings, whole.warnings);
    if (whole.failure) {
        EXPECT_EQ(fed.told, fed.warnings);
        // What was written before a failure may be more or less: the caller drops it.
        EXPECT_EQ(fed.place.has_value(), whole.place.has_value());
        if (fed.place && whole.place) {
            EXPECT_EQ(fed.place->line, whole.place->line);
            EXPECT_EQ(fed.place->column, whole.place->column);
        }
    } else {
        EXPECT_EQ(fed.bytes, whole.bytes);
    }
}

std::string Typed() {
    std::string text = test::SourceFile("samples/dhammapada.txt");
    for (std::size_t i = 0; i < 3; ++i) {
        text += text;
    }
    return text;
}

struct Direction {
    const char* name;
    const char* source;
    const char* target;
    // The input, from the typed sample.
    std::string (*input)(const std::string& typed);
    friend void PrintTo(const Direction& d, std::ostream* os) { *os << d.name; }
};

std::string In(const std::string& typed, const char* scheme) {
    return ConvertTextToBytes(typed, OptionsOf("ascii", scheme), "sample.txt").data;
}

const Direction kDirections[] = {
    {"TypedToFont", "ascii", "leedsbit", [](const std::string& t) { return t; }},
    {"TypedToUnicode", "ascii", "unicode", [](const std::string& t) { return t; }},
    {"TypedToSinhala", "ascii", "sinhala", [](const std::string& t) { return t; }},
    {"TypedToMyanmar", "ascii", "myanmar", [](const std::string& t) { return t; }},
    {"FontToUnicode", "leedsbit", "unicode",
     [](const std::string& t) { return In(t, "leedsbit"); }},
    {"FontToFont", "csx", "skt-times", [](const std::string& t) { return In(t, "csx"); }},
    {"UnicodeToFont", "unicode", "leedsbit", [](const std::string& t) { return In(t, "unicode"); }},
    {"UnicodeToTyped", "unicode", "ascii", [](const std::string& t) { return In(t, "unicode"); }},
    {"UnicodeToThai", "unicode", "thai", [](const std::string& t) { return In(t, "unicode"); }},
    {"SinhalaToDevanagari", "sinhala", "devanagari",
     [](const std::string& t) { return In(t, "sinhala"); }},
    {"ThaiToUnicode", "thai", "unicode", [](const std::string& t) { return In(t, "thai"); }},
    {"LaoToFont", "lao", "csx", [](const std::string& t) { return In(t, "lao"); }},
    {"MyanmarToTyped", "myanmar", "ascii", [](const std::string& t) { return In(t, "myanmar"); }},
    {"AutoFindsAFont", "auto", "unicode", [](const std::string& t) { return In(t, "leedsbit"); }},
    {"Utf16ToFont", "unicode", "csx",
     [](const std::string&) {
         // UTF-16 LE after its mark; the characters are all below U+1F00.
         std::u32string text = U"\uFEFF";
         for (int i = 0; i < 200; ++i) {
             text += U"Namo tass\u0101 bhagavato\r\nsa\u1E43gha\n";
         }
         std::string bytes;
         for (const char32_t c : text) {
             bytes.push_back(static_cast<char>(c & 0xFF));
             bytes.push_back(static_cast<char>(c >> 8));
         }
         return bytes;
     }},
    {"TypedStopsAtCtrlZ", "ascii", "leedsbit",
     [](const std::string& t) { return t.substr(0, 500) + "\x1A" + t.substr(500, 300); }},
    {"EndMarkDropped", "ascii", "unicode", [](const std::string& t) { return t + "\x1A"; }},
    {"CrLfAndDamage", "ascii", "unicode",
     [](const std::string& t) { return "caf\xE9\r\n" + t + "\r\nlast\r"; }},
    {"UnknownFails", "unicode", "leedsbit",
     [](const std::string& t) {
         // A damaged line is told before the failure, and carried by it.
         return "caf\xE9\n" + In(t, "unicode") + "\xC5\x9B\n";
     }},
    {"BinaryStartIsTold", "ascii", "unicode",
     [](const std::string& t) { return "%PDF-1.4\n" + t; }},
};

class FedText : public ::testing::TestWithParam<Direction> {};

// Random cuts, single bytes among them: the whole's bytes, warnings and failure.
TEST_P(FedText, GivesTheWholeTextsConversionWhereverItIsCut) {
    const Direction& d = GetParam();
    const std::string input = d.input(Typed());
    const Options options = OptionsOf(d.source, d.target);
    const Outcome whole = Whole(input, options);
    std::mt19937 random(20270104);
    for (int round = 0; round < 12; ++round) {
        std::vector<std::size_t> cuts;
        const std::size_t most = round % 3 == 0 ? 2 : round % 3 == 1 ? 17 : 4096;
        for (std::size_t at = 0; at < input.size();) {
            at += 1 + random() % most;
            if (at < input.size()) {
                cuts.push_back(at);
            }
        }
        SCOPED_TRACE("round " + std::to_string(round));
        ExpectSame(Fed(input, options, cuts), whole);
    }
}

// Every cut of a small text into two: inside a UTF-8 sequence, a typed pattern (a|a, .|t),
// between CR and LF, inside a byte order mark.
TEST(FedText, EveryCutOfAShortTextInTwoGivesTheWholes) {
    const struct {
        const char* source;
        const char* target;
        std::string_view input;
    } cases[] = {
        {"ascii", "unicode",
         "\xEF\xBB\xBF"
         "bhagavaa .t.th ~n \"n .m\r\nx\r"},
        {"ascii", "leedsbit",
         "bhagavaa .t.th ~n \"n .m\r\nx\x1A"
         "after"},
        {"unicode", "sinhala",
         "\xEF\xBB\xBF"
         "bhagav\xC4\x81 a\xE1\xB9\xAD\xE1\xB9\xAD"
         "ha\r\n"},
        {"leedsbit", "unicode", "Eva\xB5 me sut\x8C\r\n\x1A"},
        {"auto", "unicode", "Eva.m me suta.m\r\n"},
    };
    for (const auto& c : cases) {
        const Options options = OptionsOf(c.source, c.target);
        const Outcome whole = Whole(c.input, options);
        for (std::size_t cut = 0; cut <= c.input.size(); ++cut) {
            SCOPED_TRACE(std::string(c.source) + " cut at " + std::to_string(cut));
            ExpectSame(Fed(c.input, options, {cut}), whole);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Directions, FedText, ::testing::ValuesIn(kDirections), test::ByCaseName{});

// The output comes as the text does: a long text is not held back to its end. (The scripts are
// converted a few MiB at a time, on several threads.)
TEST(FedText, WritesTheOutputAsTheTextComes) {
    std::string typed = Typed();
    while (typed.size() < (16u << 20)) {
        typed += typed;
    }
    for (const auto& [source, target] :
         {std::pair("ascii", "leedsbit"), std::pair("ascii", "unicode"),
          std::pair("unicode", "thai"), std::pair("unicode", "ascii")}) {
        SCOPED_TRACE(std::string(source) + " to " + target);
        const std::string input = std::string(source) == "ascii" ? typed : In(typed, source);
        MemorySink sink;
        TextStream stream(OptionsOf(source, target), sink, "notes.txt", [](const std::string&) {});
        for (std::size_t at = 0; at < input.size(); at += 65536) {
            stream.Convert(std::string_view(input).substr(at, 65536));
        }
        const std::size_t beforeTheEnd = sink.bytes().size();
        stream.Finish();
        EXPECT_EQ(sink.bytes(),
                  ConvertTextToBytes(input, OptionsOf(source, target), "notes.txt").data);
        EXPECT_GT(beforeTheEnd, sink.bytes().size() / 4);
    }
}

TEST(FedText, AFailureIsThrownAgainAtEachCallAfter) {
    MemorySink sink;
    TextStream stream(OptionsOf("unicode", "leedsbit"), sink, "notes.txt",
                      [](const std::string&) {});
    // Past the first bytes, which are held to tell a binary file.
    EXPECT_THROW(stream.Convert(std::string(600, 'a') + "\n\xC5\x9B\n"), Error);
    try {
        stream.Convert("aa\n");
        FAIL() << "converted after a failure";
    } catch (const Error& error) {
        EXPECT_STREQ(error.what(),
                     "notes.txt:2:1: U+015B cannot be written in LeedsBit PaliTranslit "
                     "(replace_unknown=True writes '?')");
        EXPECT_EQ(error.kind(), ErrorKind::unknownCharacter);
    }
    EXPECT_THROW(stream.Finish(), Error);
}

TEST(FedText, RefusesTheDocumentsOptions) {
    OptionValues values;
    values.onlyFont = "LeedsBit PaliTranslit";
    MemorySink sink;
    try {
        TextStream stream(Options(values, FrontEnd::python), sink, "notes.txt",
                          [](const std::string&) {});
        FAIL() << "a text stream took a document's option";
    } catch (const Error& error) {
        EXPECT_EQ(error.kind(), ErrorKind::badOption);
    }
}

// A stream dropped before its end leaves nothing behind (the sanitizers hold it to that).
TEST(FedText, ADroppedStreamReleasesItsConversion) {
    MemorySink sink;
    {
        TextStream stream(OptionsOf("unicode", "thai"), sink, "notes.txt",
                          [](const std::string&) {});
        const std::string text = In(Typed(), "unicode");
        for (std::size_t given = 0; given < (6u << 20); given += text.size()) {
            stream.Convert(text);
        }
    }
    EXPECT_FALSE(sink.bytes().empty());
}

}  // namespace
}  // namespace akkharin
