// The block-by-block converter against the plain line-by-line model, and the rules of each
// direction as tables of vectors.

#include "conversion/stream_converter.h"

#include <gtest/gtest.h>

#include <array>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "naive_transliterate.h"
#include "schemes/scheme_registry.h"
#include "support/random_text.h"

namespace akkharin {
namespace {

using namespace std::string_view_literals;

const Scheme& Named(std::string_view name) {
    const Scheme* const scheme = FindScheme(name);
    EXPECT_NE(scheme, nullptr) << name;
    return *scheme;
}

// Feeds input in blocks of the given sizes (the last size repeats), carrying what each call
// leaves, as the command line does.
std::string ConvertInBlocks(StreamConverter& converter, std::string_view input,
                            const std::vector<std::size_t>& sizes) {
    std::string result;
    std::string carried;
    std::size_t at = 0;
    std::size_t block = 0;
    while (!converter.finished()) {
        const std::size_t size =
            std::min(sizes[std::min(block++, sizes.size() - 1)], input.size() - at);
        std::string in = carried + std::string(input.substr(at, size));
        at += size;
        std::vector<char> out(StreamConverter::MaxOutput(in.size()));
        std::size_t written = 0;
        const std::size_t taken =
            converter.Convert(in.data(), in.size(), size == 0, out.data(), &written);
        EXPECT_LE(in.size() - taken, StreamConverter::kMaxCarry);
        result.append(out.data(), written);
        carried = in.substr(taken);
    }
    return result;
}

std::string Convert(std::string_view from, std::string_view to, std::string_view input,
                    StreamOptions options = {}, std::vector<std::size_t> sizes = {1 << 16}) {
    StreamConverter converter(Named(from), Named(to), options);
    return ConvertInBlocks(converter, input, sizes);
}

// The file read line by line, each line converted alone. A 0x1A is an ordinary byte here: where
// the text ends is decided before the converter sees it.
std::string LineModel(TargetFont font, std::string_view input, LineEnd lineEnd) {
    std::string result;
    while (!input.empty()) {
        std::size_t end = input.find('\n');
        const bool ended = end != std::string_view::npos;
        std::string line(input.substr(0, ended ? end : input.size()));
        if (ended && !line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        input.remove_prefix(ended ? end + 1 : input.size());
        test::NaiveTransliterateLine(font, line);
        result += line + (lineEnd == LineEnd::crlf ? "\r\n" : "\n");
    }
    return result;
}

// Every byte a pattern uses, the line ends and the end of input, and a few others.
constexpr std::string_view kTypedAlphabet = "aaaAiiIuuU..~\"tTnNdDlLmM x\r\r\n\n\0\x84\xE0\xFF"sv;

TEST(StreamConverter, TypedToEveryFontIsTheLineByLineConversionWhereverTheBlocksEnd) {
    std::mt19937 random(20261222);
    for (int round = 0; round < 400; ++round) {
        std::string input = test::RandomText(random, random() % 300, kTypedAlphabet);
        if (round % 10 == 0) {
            input += '\x1A' + test::RandomText(random, 20, kTypedAlphabet);
        }
        const std::vector<std::size_t> sizes{1 + random() % 7, 1 + random() % 64};
        const LineEnd lineEnd = round % 2 ? LineEnd::lf : LineEnd::crlf;
        for (const Scheme& font : Schemes()) {
            if (!font.IsFont()) {
                continue;
            }
            ASSERT_EQ(Convert("ascii", font.name, input, {lineEnd, {}}, sizes),
                      LineModel(font.font, input, lineEnd))
                << "font " << font.name << ", round " << round;
        }
    }
}

// Text in which plain windows of every width are common: words with patterns a few bytes apart,
// with now and then what ends a plain window (a run of a vowel, a line end to rewrite, a byte of
// 0x80 or more, a byte the target lacks).
std::string WindowText(std::mt19937& random, std::size_t length) {
    static constexpr std::string_view kWords[] = {
        "eva.m ", "me ",  "suta.m ",   "Aananda ",   "bhagavaa ", ".thaana ", "~naa.na ",
        "\"nga ", "kho ", "pana ",     "bhikkhave ", ". ",        "\"",       "Uu",
        "Ii",     "aaa",  "Aaa",       "\r\n",       "\n",        "\r",       "\xE0",
        "\xB5",   "\xA9", "\x8C\xCA ", "\xC3\xA9",   "\xFF",      "ii",       "uu"};
    std::string text;
    while (text.size() < length) {
        const std::size_t pick = random() % 100;
        // Mostly the words of ordinary text; the rest is any of the list.
        text += kWords[pick < 85 ? pick % 12 : random() % std::size(kWords)];
    }
    return text;
}

// Every width of vector gives the bytes of the plain byte-by-byte steps, in every direction,
// wherever the blocks end; typed text into a font is also the line-by-line model.
TEST(StreamConverter, EveryWidthOfVectorGivesTheBytesOfTheSteps) {
    std::mt19937 random(20261223);
    std::vector<std::pair<const Scheme*, const Scheme*>> directions;
    for (const Scheme& from : Schemes()) {
        for (const Scheme& to : Schemes()) {
            if (StreamConverter::Handles(from, to)) {
                directions.emplace_back(&from, &to);
            }
        }
    }
    for (int round = 0; round < 60; ++round) {
        const std::string input = WindowText(random, 200 + random() % 6000);
        const std::vector<std::size_t> sizes{1 + random() % 300, 64 + random() % 5000};
        StreamOptions options;
        options.lineEnd = std::array{LineEnd::asRead, LineEnd::crlf, LineEnd::lf}[round % 3];
        options.conversion.replaceUnknown = true;
        options.conversion.niggahita =
            round / 3 % 3 ? NiggahitaForm::dotBelow : NiggahitaForm::dotAbove;
        for (const auto& [from, to] : directions) {
            options.vectors = StreamVectors::none;
            StreamConverter steps(*from, *to, options);
            const std::string expected = ConvertInBlocks(steps, input, sizes);
            if (from->kind == SchemeKind::typed && to->IsFont() &&
                options.conversion.niggahita == NiggahitaForm::dotBelow) {
                ASSERT_EQ(expected,
                          LineModel(to->font, input, LineEndFor(*from, *to, options.lineEnd)))
                    << to->name;
            }
            for (const StreamVectors vectors : {StreamVectors::sse2, StreamVectors::widest}) {
                options.vectors = vectors;
                StreamConverter converter(*from, *to, options);
                ASSERT_EQ(ConvertInBlocks(converter, input, sizes), expected)
                    << from->name << " -> " << to->name << ", round " << round << ", vectors "
                    << static_cast<int>(vectors);
                ASSERT_EQ(converter.problems().size(), steps.problems().size());
                for (std::size_t i = 0; i < steps.problems().size(); ++i) {
                    EXPECT_EQ(converter.problems()[i].line, steps.problems()[i].line);
                    EXPECT_EQ(converter.problems()[i].column, steps.problems()[i].column);
                }
                EXPECT_EQ(converter.linesNotUtf8(), steps.linesNotUtf8());
            }
        }
    }
}

// A font's text read into Unicode is what the typed text it came from gives in Unicode, once the
// line ends, which the typed text into a font writes as CR LF, are CR LF in both.
TEST(StreamConverter, FontToUnicodeOfTypedTextIsTypedToUnicode) {
    std::mt19937 random(7);
    for (int round = 0; round < 300; ++round) {
        const std::string input =
            test::RandomText(random, random() % 200, "aAiIuU.~\"tTnNdDlLmM x\r\n"sv) + "\n";
        const std::string unicode = Convert("ascii", "unicode", input, {LineEnd::crlf, {}});
        for (const Scheme& font : Schemes()) {
            if (font.IsFont()) {
                const std::string bytes = Convert("ascii", font.name, input);
                ASSERT_EQ(Convert(font.name, "unicode", bytes, {LineEnd::crlf, {}}, {3, 5}),
                          unicode)
                    << font.name << " " << input;
            }
        }
    }
}

struct VectorCase {
    const char* name;
    std::string_view from;
    std::string_view to;
    std::string_view input;
    std::string_view expected;
    NiggahitaForm niggahita = NiggahitaForm::dotBelow;
    LineEnd lineEnd = LineEnd::asRead;
    friend void PrintTo(const VectorCase& c, std::ostream* os) { *os << c.name; }
};

class StreamVectors : public ::testing::TestWithParam<VectorCase> {};

TEST_P(StreamVectors, GiveTheExpectedBytes) {
    const VectorCase& c = GetParam();
    StreamOptions options;
    options.lineEnd = c.lineEnd;
    options.conversion.niggahita = c.niggahita;
    options.conversion.replaceUnknown = true;
    EXPECT_EQ(Convert(c.from, c.to, c.input, options), c.expected);
    EXPECT_EQ(Convert(c.from, c.to, c.input, options, {1}), c.expected) << "a byte at a time";
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Cases, StreamVectors, ::testing::Values(
    VectorCase{"Capitals",          "ascii", "unicode", "Aananda .Thaana ~Naa.na \"Nga Uu Ii", "Ānanda Ṭhāna Ñāṇa Ṅga Ū Ī"},
    VectorCase{"BothNiggahitas",    "ascii", "unicode", "eva.m eva\"m EVA.M EVA\"M", "evaṃ evaṃ EVAṂ EVAṂ"},
    VectorCase{"NiggahitaAbove",    "ascii", "unicode", "eva.m EVA\"M", "evaṁ EVAṀ", NiggahitaForm::dotAbove},
    VectorCase{"CapitalBeforePair", "ascii", "unicode", "Aaa Iii Uuu", "Aā Iī Uū"},
    VectorCase{"RunsOfVowels",      "ascii", "unicode", "a aa aaa aaaa aaaaa", "a ā āa āā āāa"},
    VectorCase{"NotPatterns",       "ascii", "unicode", "AA II UU aA ee .x ~m . t", "AA II UU aA ee .x ~m . t"},
    VectorCase{"MarksDoubled",      "ascii", "unicode", "..t ~~n", ".ṭ ~ñ"},
    VectorCase{"Utf8PassesAsItIs",  "ascii", "unicode", "é ś 😀 aa", "é ś 😀 ā"},
    VectorCase{"NotUtf8IsCp1252",   "ascii", "unicode", "caf\xE9 \x80\x81 aa", "café €\xC2\x81 ā"},
    VectorCase{"CutUtf8AtTheEnd",   "ascii", "unicode", "x\xE1\xB9", "xá¹"},
    VectorCase{"LineEndsAsRead",    "ascii", "unicode", "aa\r\nii\nuu\r\r\nx\r", "ā\r\nī\nū\r\r\nx\r"},
    VectorCase{"LineEndsToLf",      "ascii", "unicode", "aa\r\nii\nuu\r\r\nx\r", "ā\nī\nū\r\nx\r", {}, LineEnd::lf},
    VectorCase{"LineEndsToCrLf",    "ascii", "unicode", "aa\r\nii\nuu\r\r\nx", "ā\r\nī\r\nū\r\r\nx", {}, LineEnd::crlf},
    VectorCase{"FontLineEndsAsRead","leedsbit", "csx", "\x8C\r\n\x8C\n\x8C", "\xE0\r\n\xE0\n\xE0"},
    VectorCase{"FontLineEndsToLf",  "leedsbit", "unicode", "\x8C\r\n\x8C\n\x8C", "ā\nā\nā", {}, LineEnd::lf},
    VectorCase{"TypedIntoAFont",    "ascii", "leedsbit", "aa\nii\r\nuu", "\x8C\r\n\xB4\r\n\xE8\r\n"},
    VectorCase{"TypedIntoAFontLf",  "ascii", "leedsbit", "aa\nii\r\nuu", "\x8C\n\xB4\n\xE8\n", {}, LineEnd::lf},
    VectorCase{"CtrlZIsAByte",      "ascii", "unicode", "aa\x1A" "aa", "ā\x1A" "ā"},
    VectorCase{"FontCtrlZIsAByte",  "leedsbit", "csx", "\x8C\x1A", "\xE0\x1A"},
    VectorCase{"EmptyInput",        "ascii", "unicode", "", ""},
    VectorCase{"LeedsBitLetters",   "leedsbit", "unicode", "\x8C\xEE\xCA\xB5\xC8\x96\x84", "āĀṭṃṂñÑ"},
    VectorCase{"LeedsBitDotAbove",  "leedsbit", "unicode", "\xB5\xD7", "ṃṃ"},
    VectorCase{"CsxDotAboveByte",   "csx", "unicode", "\xFC\xA7", "ṁṁ", NiggahitaForm::dotAbove},
    VectorCase{"OtherBytesCp1252",  "leedsbit", "unicode", "A\x80\x81\x9D\xA9", "A€\xC2\x81\xC2\x9D©"},
    VectorCase{"TimesNormanT",      "times-norman", "unicode", "\xA0\xCA", "ṭÊ"},
    VectorCase{"FontToFontLetters", "leedsbit", "csx", "\x8C\xEE\xB5 x", "\xE0\xE2\xFC x"},
    VectorCase{"FontToFontAbove",   "leedsbit", "csx", "\xB5", "\xA7", NiggahitaForm::dotAbove},
    VectorCase{"FontToFontOther",   "leedsbit", "vriromanpali", "\xA9", "?"},
    VectorCase{"FontToFontShown",   "csx", "leedsbit", "\xA9", "\xA9"},
    VectorCase{"FontToSameFont",    "skt-times", "skt-times", "\xE6\xB5 \x80", "\xE6\xB5 \x80"}
), [](const auto& row) { return std::string(row.param.name); });
// clang-format on

// The niggahita of each font in either form, from every scheme that can hold it. A font with a
// code for only one form writes that one for both; the dot below, the default, is the Windows
// program's byte.
TEST(StreamConverter, WritesTheNiggahitaInTheFormAskedForFromEveryScheme) {
    struct Row {
        std::string_view font;
        std::string_view below;  // "ṃ Ṃ"
        std::string_view above;  // "ṁ Ṁ"
    };
    const Row rows[] = {
        {"csx", "\xFC \xFD", "\xA7 \xFD"},          {"leedsbit", "\xB5 \xC8", "\xD7 \xC8"},
        {"times-norman", "\xB5 \xC8", "\xB5 \xC8"}, {"vriromanpali", "\xBD \xFE", "\xBD \xFE"},
        {"skt-times", "\xB5 \xBA", "\xB5 \xBA"},
    };
    for (const Row& row : rows) {
        for (const NiggahitaForm form : {NiggahitaForm::dotBelow, NiggahitaForm::dotAbove}) {
            const bool above = form == NiggahitaForm::dotAbove;
            SCOPED_TRACE(std::string(row.font) + (above ? ", dot above" : ", dot below"));
            StreamOptions options;
            options.conversion.niggahita = form;
            const std::string expected(above ? row.above : row.below);
            // Typed text into a font ends its last line, as the Windows program does.
            EXPECT_EQ(Convert("ascii", row.font, ".m .M", options), expected + "\r\n");
            EXPECT_EQ(Convert("ascii", row.font, "\"m \"M", options), expected + "\r\n");
            EXPECT_EQ(Convert("leedsbit", row.font, "\xB5 \xC8", options), expected);
            EXPECT_EQ(Convert("csx", row.font, "\xA7 \xFD", options), expected);
            CodeUnits units;
            std::vector<ConversionProblem> problems;
            TextConverter(UnicodeScheme(), Named(row.font), options.conversion)
                .ConvertLine(U"\u1E43 \u1E42 \u1E41 \u1E40", units, nullptr, problems);
            const std::string letter(1, expected[0]);
            const std::string capital(1, expected[2]);
            std::string bytes;
            for (const char32_t unit : units) {
                bytes.push_back(static_cast<char>(unit));
            }
            EXPECT_EQ(bytes, letter + " " + capital + " " + letter + " " + capital);
        }
    }
}

TEST(StreamConverter, TellsWhereACharacterCannotBeShown) {
    StreamConverter converter(Named("leedsbit"), Named("vriromanpali"), {});
    const std::string output = ConvertInBlocks(converter,
                                               "ok\r\nab\xA9"
                                               "c\xA9\r\n",
                                               {4});
    ASSERT_EQ(converter.problems().size(), 2u);
    EXPECT_EQ(converter.problems()[0].line, 2u);
    EXPECT_EQ(converter.problems()[0].column, 3u);
    EXPECT_EQ(converter.problems()[0].character, 0xA9u);
    EXPECT_EQ(converter.problems()[1].column, 5u);
    EXPECT_EQ(output, "ok\r\nab?c?\r\n");
}

// Lines of every length, many to a block and across blocks: each place is counted from the
// start of the file, wherever the blocks end and however the line ends are counted.
TEST(StreamConverter, TellsTheLineAndColumnFarIntoTheFile) {
    std::mt19937 random(11);
    std::string input;
    std::vector<std::pair<std::size_t, std::size_t>> places;  // line, column of each 0xA9
    for (std::size_t line = 1; line <= 3000; ++line) {
        const std::size_t length = random() % 150;
        const std::size_t column = line % 7 == 0 ? 1 + random() % (length + 1) : 0;
        std::string text(length, 'x');
        if (column != 0) {
            text.insert(column - 1, "\xA9");
            places.emplace_back(line, column);
        }
        input += text + (line % 2 ? "\r\n" : "\n");
    }
    for (const std::size_t block : {std::size_t{61}, std::size_t{4096}, std::size_t{1} << 16}) {
        StreamConverter converter(Named("leedsbit"), Named("vriromanpali"),
                                  {LineEnd::crlf, {.replaceUnknown = true}});
        ConvertInBlocks(converter, input, {block});
        ASSERT_EQ(converter.problems().size(), places.size()) << block;
        for (std::size_t i = 0; i < places.size(); ++i) {
            ASSERT_EQ(converter.problems()[i].line, places[i].first) << block << " #" << i;
            ASSERT_EQ(converter.problems()[i].column, places[i].second) << block << " #" << i;
        }
    }
}

TEST(StreamConverter, CountsTheLinesThatAreNotUtf8) {
    StreamConverter converter(Named("ascii"), Named("unicode"), {});
    ConvertInBlocks(converter, "caf\xE9 \xE9\nfine\n\xFFx\n", {2});
    EXPECT_EQ(converter.linesNotUtf8(), 2u);
}

// However long the line, the converter holds no more than its carry.
TEST(StreamConverter, ALineOfAMegabyteGoesThroughInSmallBlocks) {
    const std::string line(1 << 20, 'a');
    const std::string result = Convert("ascii", "leedsbit", line, {}, {4096});
    EXPECT_EQ(result, std::string(1 << 19, '\x8C') + "\r\n");
}

}  // namespace
}  // namespace akkharin
