// Text pasted from a word processor holds a font's bytes as the Windows-1252 characters they show
// as: a short line of it reads as that font, and European prose stays as it is.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "conversion/text_converter.h"
#include "detection/scheme_detection.h"
#include "support/file_bytes.h"
#include "unicode_text.h"

namespace akkharin {
namespace {

using test::SourceFile;

// Typed text in a scheme, as the engine converts it, one unit a byte or a character.
CodeUnits Converted(const std::string& typed, const Scheme& to) {
    CodeUnits out;
    std::vector<ConversionProblem> problems;
    const CodeUnits line(typed.begin(), typed.end());
    TextConverter(TypedScheme(), to).ConvertLine(line, out, nullptr, problems);
    return out;
}

// A font's bytes as a paste brings them: the UTF-8 of their Windows-1252 characters.
std::string AsPasted(const CodeUnits& bytes) {
    std::string text;
    for (const char32_t byte : bytes) {
        AppendUtf8(text, Windows1252ToUnicode(static_cast<unsigned char>(byte)));
    }
    return text;
}

// Short lines of real Pali (the sample's verses, typed): three to six words of one of its lines.
std::vector<std::string> ShortLines(std::size_t count) {
    std::istringstream sample(SourceFile("samples/dhammapada.txt"));
    std::vector<std::vector<std::string>> lines;
    for (std::string line; std::getline(sample, line);) {
        std::istringstream words(line);
        std::vector<std::string> all;
        for (std::string word; words >> word;) {
            all.push_back(word);
        }
        // The verses and the prose, not the sample's rows of the alphabet ("ka kha ga gha \"na").
        std::size_t syllables = 0;
        for (const std::string& word : all) {
            syllables += word.size() <= 3 ? 1 : 0;
        }
        if (all.size() >= 3 && 2 * syllables < all.size()) {
            lines.push_back(all);
        }
    }
    std::mt19937 random(17);
    std::vector<std::string> chosen;
    while (chosen.size() < count) {
        const std::vector<std::string>& words = lines[random() % lines.size()];
        const std::size_t length = 3 + random() % 4;
        const std::size_t first = random() % (words.size() - std::min(words.size(), length) + 1);
        std::string text;
        for (std::size_t i = first; i < words.size() && i < first + length; ++i) {
            text += (text.empty() ? "" : " ") + words[i];
        }
        // A line with no letter past ASCII in the font is plain text in any reading.
        if (Converted(text, UnicodeScheme()) != CodeUnits(text.begin(), text.end())) {
            chosen.push_back(text);
        }
    }
    return chosen;
}

TEST(PastedText, AShortLineInAFontReadsAsThatFont) {
    const std::vector<std::string> lines = ShortLines(100);
    for (const Scheme& font : Schemes()) {
        if (!font.IsFont()) {
            continue;
        }
        std::size_t right = 0;
        std::string wrong;
        for (const std::string& typed : lines) {
            const CodeUnits bytes = Converted(typed, font);
            const SchemeGuess guess = DetectPastedText(AsPasted(bytes));
            // Right when the font taken reads the bytes as the font they are in does.
            const bool read = guess.scheme && guess.scheme->IsFont() && guess.windows1252 &&
                              Converted(typed, UnicodeScheme()) == [&] {
                                  CodeUnits out;
                                  std::vector<ConversionProblem> problems;
                                  TextConverter(*guess.scheme, UnicodeScheme())
                                      .ConvertLine(bytes, out, nullptr, problems);
                                  return out;
                              }();
            right += read ? 1 : 0;
            if (!read && wrong.size() < 400) {
                wrong +=
                    "\n  " + typed + ": " + std::string(guess.scheme ? guess.scheme->name : "none");
            }
        }
        EXPECT_GE(right, 95u) << font.name << ", read otherwise:" << wrong;
        std::printf("%s: %zu of %zu short lines read right\n", std::string(font.name).c_str(),
                    right, lines.size());
    }
}

// Whether the detector takes a font's bytes, pasted, as a font that reads them as they were meant,
// or as Unicode where the font's bytes show as the very letters meant (ña in VriRomanPali);
// taken names what it took.
bool ReadRight(const std::string& typed, const Scheme& font, std::string& taken) {
    const CodeUnits bytes = Converted(typed, font);
    const SchemeGuess guess = DetectPastedText(AsPasted(bytes));
    taken = guess.scheme ? std::string(guess.scheme->name) : "none";
    if (guess.scheme == &UnicodeScheme() && !guess.windows1252) {
        CodeUnits shown;
        for (const char32_t byte : bytes) {
            shown.push_back(Windows1252ToUnicode(static_cast<unsigned char>(byte)));
        }
        return shown == Converted(typed, UnicodeScheme());
    }
    if (!guess.scheme || !guess.scheme->IsFont() || !guess.windows1252) {
        return false;
    }
    CodeUnits out;
    std::vector<ConversionProblem> problems;
    TextConverter(*guess.scheme, UnicodeScheme()).ConvertLine(bytes, out, nullptr, problems);
    return out == Converted(typed, UnicodeScheme());
}

TEST(PastedText, ShortLinesOfTheCorpusReadAsTheirFont) {
    // Rows of "font, tab, typed line", 100 a font: the corpus's short lines, its rows of the
    // alphabet's syllables among them (make_short_pastes.py).
    std::istringstream rows(SourceFile("tests/engine/data/short-pastes.tsv"));
    std::map<std::string, std::pair<std::size_t, std::size_t>> counts;  // right, all
    std::map<std::string, std::string> wrong;
    for (std::string row; std::getline(rows, row);) {
        const std::size_t tab = row.find('\t');
        ASSERT_NE(tab, std::string::npos) << row;
        const std::string name = row.substr(0, tab);
        const std::string typed = row.substr(tab + 1);
        const Scheme* font = FindScheme(name);
        ASSERT_TRUE(font && font->IsFont()) << name;
        std::string taken;
        const bool right = ReadRight(typed, *font, taken);
        counts[name].first += right ? 1 : 0;
        ++counts[name].second;
        if (!right && wrong[name].size() < 300) {
            wrong[name] += "\n  " + typed + ": " + taken;
        }
    }
    ASSERT_EQ(counts.size(), 5u);
    for (const auto& [name, count] : counts) {
        EXPECT_EQ(count.second, 100u) << name;
        EXPECT_GE(count.first, 95u) << name << ", read otherwise:" << wrong[name];
        std::printf("%s: %zu of %zu corpus lines read right\n", name.c_str(), count.first,
                    count.second);
    }
}

TEST(PastedText, ProseAndUnicodePaliStayAsTheyAre) {
    const struct {
        const char* name;
        std::string text;
    } cases[] = {
        {"European prose", "M\u00FCller caf\u00E9 pa\u00F1ca \u2013 na\u00EFve"},
        {"French", "Nous serons tr\u00E8s heureux de vous voir \u00E0 P\u00E2ques."},
        {"German", "Mit freundlichen Gr\u00FC\u00DFen, J\u00FCrgen"},
        {"Unicode Pali", "bhagav\u0101 dhamma\u1E43"},
        {"Unicode Pali", "mahat\u0101 bhikkhusa\u1E45ghena"},
        // Every letter past ASCII is Pali's ñ, a letter of some font in Windows-1252 too.
        {"pañca", "pa\u00F1ca"},
        {"Añña", "A\u00F1\u00F1a"},
        {"an alphabet's row", "ca cha ja jha \u00F1a"},
    };
    for (const auto& c : cases) {
        const SchemeGuess guess = DetectPastedText(c.text);
        EXPECT_FALSE(guess.windows1252) << c.name << ": read as " << guess.scheme->name;
        EXPECT_FALSE(guess.scheme && guess.scheme->IsFont()) << c.name;
    }
}

TEST(PastedText, AStrayCharacterBesideAFontsTextStillReadsAsTheFont) {
    // LeedsBit's ā is 0x8C, Œ in Windows-1252; the ligature is what a PDF made of "fi".
    const SchemeGuess guess = DetectPastedText("samm\u0152sambuddhassa bhagavato arahato \uFB01");
    ASSERT_NE(guess.scheme, nullptr);
    EXPECT_TRUE(guess.scheme->name == "leedsbit" || guess.scheme->name == "times-norman")
        << guess.scheme->name;
    EXPECT_FALSE(guess.sure);
    ASSERT_FALSE(guess.rivals.empty());
    EXPECT_EQ(guess.rivals.back(), &UnicodeScheme());  // the other readings still offered
}

}  // namespace
}  // namespace akkharin
