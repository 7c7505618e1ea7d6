// Text converted a letter at a time by block (Unicode into any scheme, a font into the typed
// scheme) is held to the conversion line by line: the same bytes, report, ambiguous places and
// failures, for every target and option, wherever the reads end.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "text/convert_text.h"
#include "unicode_text.h"

namespace akkharin {
namespace {

struct Recorded : TextEvents {
    void Ambiguous(TextPlace place, char32_t character, std::size_t number) override {
        told.push_back({place.line, place.column, character, number});
    }
    std::vector<std::tuple<std::size_t, std::size_t, char32_t, std::size_t>> told;
};

// Everything a conversion gives back.
struct Outcome {
    std::string output;
    std::size_t linesNotUtf8 = 0, replaced = 0, ambiguous = 0;
    std::vector<std::tuple<std::size_t, std::size_t, char32_t, std::size_t>> told;
    std::optional<std::tuple<std::size_t, std::size_t, char32_t, bool, std::uint32_t>> failure;
    bool operator==(const Outcome&) const = default;
};

void PrintTo(const Outcome& outcome, std::ostream* os) {
    const std::string& text = outcome.output;
    *os << (text.size() > 200 ? ::testing::PrintToString(text.size()) + " bytes"
                              : ::testing::PrintToString(text))
        << " not UTF-8 " << outcome.linesNotUtf8 << " replaced " << outcome.replaced
        << " ambiguous " << outcome.ambiguous << " told";
    for (const auto& [line, column, character, number] : outcome.told) {
        *os << " " << line << ":" << column << " U+" << std::hex << static_cast<unsigned>(character)
            << std::dec << " #" << number;
    }
    if (outcome.failure) {
        const auto& [line, column, character, damaged, what] = *outcome.failure;
        *os << " failed at " << line << ":" << column << " U+" << std::hex
            << static_cast<unsigned>(character) << std::dec << (damaged ? " damaged " : " ")
            << what;
    }
}

// After a failure, the lines told as damaged are those of the input read so far, which depends on
// how much each read gives; with the whole input in one read both conversions have read it all.
Outcome Comparable(Outcome outcome, std::size_t step) {
    if (outcome.failure && step < (1u << 20)) {
        outcome.linesNotUtf8 = 0;
    }
    return outcome;
}

template <typename Convert>
Outcome OutcomeOf(Convert convert, const std::string& input, std::size_t step,
                  const TextOptions& options) {
    MemorySource source(input, step);
    MemorySink sink;
    Recorded events;
    TextReport report;
    Outcome outcome;
    try {
        convert(source, sink, options, events, report);
        outcome.output = sink.bytes();
    } catch (const UnshowableCharacter& unshowable) {
        outcome.failure = {unshowable.place.line, unshowable.place.column, unshowable.character,
                           unshowable.damage.has_value(),
                           unshowable.damage ? unshowable.damage->what : 0};
    }
    outcome.linesNotUtf8 = report.linesNotUtf8;
    outcome.replaced = report.replaced;
    outcome.ambiguous = report.ambiguous;
    outcome.told = events.told;
    return outcome;
}

// Pieces of text that put every way of the block conversion to work: Pali in NFC and NFD, marks
// out of order, what the typed scheme reads as patterns, line ends of every kind, bytes that are
// not UTF-8 (one of which NFC joins to a mark), characters past the arrays, and the end of input.
const std::vector<std::string>& Pieces() {
    static const std::vector<std::string> pieces{
        "a",
        "b",
        "k",
        "t",
        " ",
        "aa",
        "ii",
        "Aa",
        "Aaa",
        "Uu",
        ".",
        ".t",
        "~n",
        "\"n",
        "\t",
        "\xC4\x81",                  // ā
        "\xC4\x80",                  // Ā
        "\xE1\xB9\x83",              // ṃ
        "\xE1\xB9\x81",              // ṁ
        "\xE1\xB9\x82",              // Ṃ
        "\xE1\xB9\xAD",              // ṭ
        "\xE1\xB8\x8D",              // ḍ
        "\xE1\xB9\x87",              // ṇ
        "\xC3\xB1",                  // ñ
        "\xE1\xB9\x85",              // ṅ
        "\xE1\xB8\xB7",              // ḷ
        "\xC3\xA9",                  // é
        "a\xCC\x84",                 // a and a combining macron
        "t\xCC\xA3",                 // t and a combining dot below
        "m\xCC\xA3\xCC\x87",         // marks in canonical order
        "n\xCC\x87\xCC\xA3",         // and out of it
        "\xCC\x84",                  // a mark alone
        "\xE0\xA5\x98",              // a composition exclusion: NFC changes it alone
        "\xEA\xB0\x80\xE1\x86\xA8",  // a Hangul syllable and a trailing jamo
        "\xE2\x80\x9C",
        "\xE2\x80\x9D",
        "\xE2\x80\x93",
        "\xE2\x82\xAC",      // “ ” – €
        "\xE0\xB8\x81",      // Thai
        "\xF0\x9F\x98\x80",  // past the Basic Multilingual Plane
        "\xEF\xBB\xBF",      // U+FEFF inside the text
        "\x80",
        "\xBF",
        "\xFF",
        "\xC3",
        "\xE1\xB8",
        "\xF0\x9F\x98",  // not UTF-8
        "\xC2\xCC\x81",  // not UTF-8, read as Â, which NFC joins to the acute after it
        "\n",
        "\r\n",
        "\r",
        "\r\r\n",
        std::string(1, '\0'),
    };
    return pieces;
}

std::string FirstDifference(const std::string& actual, const std::string& expected) {
    const auto [a, e] =
        std::mismatch(actual.begin(), actual.end(), expected.begin(), expected.end());
    const std::size_t at = static_cast<std::size_t>(a - actual.begin());
    const std::size_t from = at > 40 ? at - 40 : 0;
    return "; first difference at byte " + std::to_string(at) + ": " +
           ::testing::PrintToString(actual.substr(from, 60)) + " against " +
           ::testing::PrintToString(expected.substr(from, 60));
}

std::string RandomText(std::mt19937& random, std::size_t pieces) {
    std::string text;
    if (random() % 8 == 0) {
        text = "\xEF\xBB\xBF";
    }
    const auto& all = Pieces();
    for (std::size_t i = 0; i < pieces; ++i) {
        text += all[random() % all.size()];
        if (random() % 2000 == 0) {
            text += '\x1A';
        }
    }
    return text;
}

// Unicode into every scheme, and every font into the typed scheme, with every option.
std::vector<TextOptions> EveryTarget() {
    std::vector<std::pair<const Scheme*, const Scheme*>> directions;
    for (const Scheme& scheme : Schemes()) {
        if (scheme.kind != SchemeKind::typed || scheme.name == "ascii") {
            directions.emplace_back(FindScheme("unicode"), &scheme);
        }
        if (scheme.IsFont()) {
            directions.emplace_back(&scheme, FindScheme("ascii"));
        }
    }
    std::vector<TextOptions> all;
    for (const auto& [from, to] : directions) {
        for (const NiggahitaForm form : {NiggahitaForm::dotBelow, NiggahitaForm::dotAbove}) {
            for (const bool replace : {false, true}) {
                for (const LineEnd end : {LineEnd::asRead, LineEnd::crlf, LineEnd::lf}) {
                    all.push_back({from, to, end, {form, replace}});
                }
            }
        }
    }
    return all;
}

std::string Describe(const TextOptions& options, std::size_t step) {
    return std::string(options.from->name) + " -> " + std::string(options.to->name) +
           (options.conversion.niggahita == NiggahitaForm::dotAbove ? " m-dot above" : "") +
           (options.conversion.replaceUnknown ? " replace" : "") +
           (options.lineEnd == LineEnd::lf     ? " lf"
            : options.lineEnd == LineEnd::crlf ? " crlf"
                                               : "") +
           ", reads of " + std::to_string(step);
}

TEST(LetterStream, IsTheLineByLineConversionForEveryTargetAndWhereverTheReadsEnd) {
    std::mt19937 random(19);
    for (int round = 0; round < 40; ++round) {
        const std::string input = RandomText(random, 1 + random() % 400);
        for (const TextOptions& options : EveryTarget()) {
            const Outcome expected = OutcomeOf(ConvertTextByLine, input, 1 << 20, options);
            for (const std::size_t step : {std::size_t{1}, std::size_t{5}, std::size_t{1} << 20}) {
                ASSERT_EQ(Comparable(OutcomeOf(ConvertTextByBlock, input, step, options), step),
                          Comparable(expected, step))
                    << Describe(options, step) << ", round " << round;
            }
        }
    }
}

// Text longer than a block, with lines longer than one, cut wherever the reads end.
TEST(LetterStream, IsTheLineByLineConversionAcrossBlocks) {
    std::mt19937 random(7);
    for (int round = 0; round < 4; ++round) {
        std::string input = RandomText(random, 60000);
        if (round % 2 == 1) {
            input.erase(std::remove(input.begin(), input.end(), '\n'), input.end());
        }
        // The options each round by turns, which keeps the test quick under the sanitizers.
        const LineEnd lineEnd =
            std::array{LineEnd::asRead, LineEnd::crlf, LineEnd::lf, LineEnd::asRead}[round];
        for (const TextOptions& options : EveryTarget()) {
            if (options.conversion.niggahita == NiggahitaForm::dotAbove ||
                options.lineEnd != lineEnd) {
                continue;
            }
            const Outcome expected = OutcomeOf(ConvertTextByLine, input, 1 << 20, options);
            for (const std::size_t step : {std::size_t{4093}, std::size_t{1} << 20}) {
                const Outcome actual = OutcomeOf(ConvertTextByBlock, input, step, options);
                ASSERT_EQ(Comparable(actual, step), Comparable(expected, step))
                    << Describe(options, step) << ", round " << round
                    << FirstDifference(actual.output, expected.output);
            }
        }
    }
}

// Inputs the fuzzer found (tests/engine/fuzz_convert_text.cpp), each the one read it came in.
TEST(LetterStream, IsTheLineByLineConversionWhereTheFuzzerFoundItWasNot) {
    // A block cut before a letter, with an "i" before the cut: the letter is the next block's.
    const std::string cutBeforeALetter =
        "\"n\0\xC7\xC7\xC7\xC7\0\0\xFD\xFD\xFD\xB6\xFD\xE1i\xC4\x9A\xE0\xE1\xB9\xAD";
    const TextOptions options{FindScheme("unicode"), FindScheme("ascii"), LineEnd::crlf, {}};
    EXPECT_EQ(OutcomeOf(ConvertTextByBlock, cutBeforeALetter, 260, options),
              OutcomeOf(ConvertTextByLine, cutBeforeALetter, 260, options));
}

// More characters than the converter keeps looked up, each before another of them.
TEST(LetterStream, IsTheLineByLineConversionForMoreCharactersThanItRemembers) {
    std::string text;
    for (char32_t c = 0x4E00; c < 0x4E00 + 6000; ++c) {
        AppendUtf8(text, c);
    }
    for (const char* to : {"ascii", "leedsbit", "unicode"}) {
        const TextOptions options{
            FindScheme("unicode"), FindScheme(to), LineEnd::lf, {NiggahitaForm::dotBelow, true}};
        EXPECT_EQ(OutcomeOf(ConvertTextByBlock, text, 1 << 20, options),
                  OutcomeOf(ConvertTextByLine, text, 1 << 20, options))
            << to;
    }
}

// A 0x1A inside the text is read on: the damaged lines after it count too.
TEST(LetterStream, CountsTheDamagedLinesAfterAControlZ) {
    const std::string input = "a\xFF\nb\n\xC3\xCC\x81\n\x1A\xFF\n\xFF\n";
    const TextOptions options{FindScheme("unicode"), FindScheme("ascii"), LineEnd::lf, {}};
    const Outcome outcome = OutcomeOf(ConvertTextByBlock, input, 1 << 20, options);
    EXPECT_EQ(outcome.output, "a\xC3\xBF\nb\n\xC3\x83\xCC\x81\n\x1A\xC3\xBF\n\xC3\xBF\n");
    EXPECT_EQ(outcome.linesNotUtf8, 4u);
}

// Combining marks that go on past where a block is cut are taken in pieces: nothing is held
// without bound, and the letter before them still takes the first.
TEST(LetterStream, ALongRunOfMarksGoesThroughInBoundedPieces) {
    const std::string marks = "a\xCC\x84" + [] {
        std::string run;
        for (int i = 0; i < 200000; ++i) {
            run += "\xCC\xA3";
        }
        return run;
    }() + "b";
    MemorySource source(marks, 1 << 20);
    MemorySink sink;
    Recorded events;
    TextReport report;
    TextOptions options{FindScheme("unicode"), FindScheme("unicode"), LineEnd::lf, {}};
    ConvertTextByBlock(source, sink, options, events, report);
    // A few bytes at most are joined into the letter; no mark is lost.
    EXPECT_GE(sink.bytes().size() + 4, marks.size() + 1);
    EXPECT_TRUE(sink.bytes().ends_with("b"));
}

}  // namespace
}  // namespace akkharin
