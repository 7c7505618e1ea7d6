// The text of a paragraph converted across its pieces: where each letter goes, what breaks a
// pattern, and how font text is read and written.

#include "paragraph_text.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "support/case_name.h"

namespace akkharin::document {
namespace {

struct Piece {
    Piece(std::u32string t, std::string s = "", bool b = false)
        : text(std::move(t)), selected(std::move(s)), breakBefore(b) {}
    std::u32string text;
    // One for each character: '1' in the case's scheme, '0' not converted, 'L' in LeedsBit, 'C'
    // in CSX; empty for all in the case's scheme.
    std::string selected;
    bool breakBefore;
};

struct Case {
    std::string name;
    const char* from;
    const char* to;
    std::vector<Piece> pieces;
    // For each piece, its segments: "+" then converted text, or "=" then kept text.
    std::vector<std::vector<std::u32string>> expected;
};

// A failing case is named by its name, not by a dump of its bytes.
void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

std::vector<std::u32string> Described(const std::vector<Segment>& segments) {
    std::vector<std::u32string> described;
    for (const Segment& segment : segments) {
        described.push_back((segment.converted ? U"+" : U"=") + segment.text);
    }
    return described;
}

class ConvertPiecesTest : public ::testing::TestWithParam<Case> {};

// A conversion from the case's scheme, or with "auto" from each font.
DocumentConversion ConversionOf(const std::string& from, const char* to,
                                ConversionOptions options = {}) {
    return from == "auto"
               ? DocumentConversion(nullptr, *FindScheme(to), options, "New", "", SourceFonts::any)
               : DocumentConversion(FindScheme(from), *FindScheme(to), options, "New", "");
}

TEST_P(ConvertPiecesTest, GivesEachPieceItsText) {
    const Case& c = GetParam();
    const DocumentConversion conversion = ConversionOf(c.from, c.to);
    std::vector<TextPiece> pieces;
    for (const Piece& piece : c.pieces) {
        TextPiece made{piece.text,
                       std::vector<const Scheme*>(piece.text.size(), FindScheme(c.from)),
                       piece.breakBefore};
        for (std::size_t i = 0; i < piece.selected.size(); ++i) {
            const char mark = piece.selected[i];
            made.source[i] = mark == '1'   ? FindScheme(c.from)
                             : mark == 'L' ? FindScheme("leedsbit")
                             : mark == 'C' ? FindScheme("csx")
                                           : nullptr;
        }
        pieces.push_back(made);
    }
    std::vector<ConversionProblem> problems;
    const std::vector<std::vector<Segment>> result = ConvertPieces(conversion, pieces, problems);
    ASSERT_EQ(result.size(), c.expected.size());
    for (std::size_t i = 0; i < result.size(); ++i) {
        EXPECT_EQ(Described(result[i]), c.expected[i]) << "piece " << i;
    }
    EXPECT_TRUE(problems.empty());
}

// LeedsBit has the long a at 0x8C, whose Windows-1252 character is U+0152, and the palatal n at
// 0x96, U+2013.
INSTANTIATE_TEST_SUITE_P(
    Cases, ConvertPiecesTest,
    ::testing::Values(
        Case{"PatternAcrossPiecesGoesWhereItStarts",
             "ascii",
             "leedsbit",
             {{U"bhagava"}, {U"a."}, {U"taa"}},
             {{U"+bhagav\u0152"}, {U"+\u00CA"}, {U"+\u0152"}}},
        // From typed text or Unicode, what the converter gives back as it was is kept.
        Case{"TypedTextThatStaysIsKept",
             "ascii",
             "unicode",
             {{U"Eva.m"}, {U" me"}},
             {{U"+Eva\u1E43"}, {U"= me"}}},
        Case{"PiecePatternTakesWholeIsConvertedToNothing",
             "ascii",
             "unicode",
             {{U"bhagava"}, {U"a"}},
             {{U"+bhagav\u0101"}, {U"+"}}},
        // A changed word takes the new font whole, in every piece it spans, and no further than
        // the end of the word or a break.
        Case{"ChangedWordIsConvertedWhole",
             "ascii",
             "unicode",
             {{U"Eva.m me pi.t"}, {U"aka"}},
             {{U"+Eva\u1E43", U"= me ", U"+pi\u1E6D"}, {U"+aka"}}},
        Case{"WordSplitOverPiecesTakesTheNewFontInEach",
             "ascii",
             "leedsbit",
             {{U"bhagav"}, {U"aa"}, {U" me"}, {U"dh"}, {U"ammaa", "", true}},
             {{U"+bhagav"}, {U"+\u0152"}, {U"= me"}, {U"=dh"}, {U"+amm\u0152"}}},
        Case{"BreakEndsPattern",
             "ascii",
             "leedsbit",
             {{U"a"}, {U"a", "", true}},
             {{U"=a"}, {U"=a"}}},
        Case{"UnselectedTextEndsPatternAndStays",
             "ascii",
             "leedsbit",
             {{U"a~n", "101"}, {U"aa"}},
             {{U"=a~", U"+n"}, {U"+\u0152"}}},
        Case{"UnselectedPieceStaysWhole",
             "ascii",
             "leedsbit",
             {{U"aa", "00"}, {U"~n"}},
             {{U"=aa"}, {U"+\u2013"}}},
        Case{"FontTextReadAsWindows1252",
             "leedsbit",
             "unicode",
             {{U"bhagav\u0152 \u2013"}},
             {{U"+bhagav\u0101 \u00F1"}}},
        Case{"SymbolFontTextReadAsItsByte",
             "leedsbit",
             "unicode",
             {{U"\uF08C\uF0B5"}},
             {{U"+\u0101\u1E43"}}},
        // It stays as it is, but in the new font with its word.
        Case{"CharacterThatIsNoByteOfTheFontStays",
             "leedsbit",
             "unicode",
             {{U"\u0152\u0101\u0152"}},
             {{U"+\u0101\u0101\u0101"}}},
        Case{"FontToFontStoredAsWindows1252", "leedsbit", "csx", {{U"\u0152"}}, {{U"+\u00E0"}}},
        Case{"DecomposedUnicodeIsReadInNfc",
             "unicode",
             "leedsbit",
             {{U"bhagava"}, {U"\u0304 m\u0323"}},
             {{U"+bhagav\u0152"}, {U"+", U"= ", U"+\u00B5"}}},
        // From a font every character of it is converted, as it needs the new font.
        Case{"FontTextThatStaysIsConverted", "leedsbit", "unicode", {{U"dhamma"}}, {{U"+dhamma"}}},
        // From any font, each font's text by its own table: 0x8C is long a in LeedsBit, 0xE0
        // (U+00E0) in CSX; text in no font stays.
        Case{"EachFontByItsOwnTable",
             "auto",
             "unicode",
             {{U"bhagav\u0152", "LLLLLLL"}, {U" m\u00E0", "CCC"}, {U" \u0152", "00"}},
             {{U"+bhagav\u0101"}, {U"+ m\u0101"}, {U"= \u0152"}}}),
    test::ByCaseName{});

// A real ā typed later into a LeedsBit run, and a letter of another code page (Windows-1250's
// 0x8C, which LibreOffice reads as U+015A), are told with their font; the rest of the word
// around them is converted as it is.
TEST(ConvertPieces, TellsTheCharactersThatTheFontCannotHold) {
    const DocumentConversion conversion = ConversionOf("leedsbit", "unicode");
    const Scheme* const leedsbit = FindScheme("leedsbit");
    std::vector<ConversionProblem> problems;
    std::vector<UnheldCharacter> unheld;
    const auto result = ConvertPieces(conversion,
                                      {{U"bhagav\u0101", std::vector<const Scheme*>(7, leedsbit)},
                                       {U" bhagav\u015A", std::vector<const Scheme*>(8, leedsbit)}},
                                      problems, nullptr, &unheld);
    EXPECT_EQ(Described(result[0]), (std::vector<std::u32string>{U"+bhagav\u0101"}));
    EXPECT_EQ(Described(result[1]), (std::vector<std::u32string>{U"+ bhagav\u015A"}));
    EXPECT_TRUE(problems.empty());
    ASSERT_EQ(unheld.size(), 2u);
    EXPECT_EQ(unheld[0].character, U'\u0101');
    EXPECT_EQ(unheld[1].character, U'\u015A');
    EXPECT_EQ(unheld[0].font, leedsbit);
    ProblemLog log(false);
    log.Count({{U"bhagav\u0101", std::vector<const Scheme*>(7, leedsbit)}});
    EXPECT_EQ(log.convertedFrom().at(leedsbit), 6u) << "what is not converted is not counted";
    // However many there are, the log keeps those a report names and counts the rest.
    log.AddUnheld("word/document.xml", 3, std::vector<UnheldCharacter>(25, unheld[0]));
    EXPECT_EQ(log.unheld().size(), ProblemLog::kMostKept);
    EXPECT_EQ(log.unheldCount(), 25u);
    EXPECT_EQ(log.unheld()[0].paragraph, 3u);
}

TEST(ConvertPieces, ReportsWhatTheTargetCannotShow) {
    for (const bool replace : {false, true}) {
        const DocumentConversion conversion =
            ConversionOf("unicode", "csx", {NiggahitaForm::dotBelow, replace});
        const Scheme* const unicode = FindScheme("unicode");
        std::vector<ConversionProblem> problems;
        const auto result = ConvertPieces(
            conversion, {{U"a\u0304s\u0327a", {unicode, unicode, unicode, unicode, unicode}}},
            problems);
        ASSERT_EQ(problems.size(), 1u) << replace;
        EXPECT_EQ(problems[0].column, 3u) << "the column of the s in the document's own text";
        EXPECT_EQ(problems[0].kind, ConversionProblem::unknown);
        EXPECT_EQ(problems[0].character, U'\u015F');
        if (replace) {
            EXPECT_EQ(Described(result[0]), (std::vector<std::u32string>{U"+\u00E0?a"}));
        }
    }
}

}  // namespace
}  // namespace akkharin::document
