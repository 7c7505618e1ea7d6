#pragma once

#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "conversion/text_converter.h"

namespace akkharin::document {

// Which text of a document is converted, and from what.
enum class SourceFonts {
    named,  // the text in `from`, a font; from the typed scheme or Unicode, all text (or onlyFont)
    any,    // the text in each of the legacy fonts, each by its own table
    allText,  // all text, whatever font it names, as if it were in `from`, a font
};

// What the text of a document is converted with, and which of it.
class DocumentConversion {
  public:
    // from: null with SourceFonts::any.
    DocumentConversion(const Scheme* from, const Scheme& to, ConversionOptions options,
                       std::string convertedFont, std::string fontTaken,
                       SourceFonts sources = SourceFonts::named);

    // The scheme that text in the font is converted from, or null when it is not converted: from
    // a font, the text in that font (in every font but a symbol font with allText); from any font,
    // the text in each of them; from the typed scheme or Unicode, all text but that in a symbol
    // font (one of IsSymbolFontName, or one the document marks as symbol: markedSymbol), or only
    // the text in onlyFont when one is given. Names are compared as word processors compare them.
    const Scheme* SourceOf(std::string_view font, bool markedSymbol = false) const;
    // The converter of the text that SourceOf gave a scheme for.
    const TextConverter& ConverterFrom(const Scheme& source) const;
    // Into a script: where the words left in Roman, not being Pali, are told.
    void TellLeftInRoman(LeftInRoman* left) {
        for (TextConverter& converter : m_converters) {
            converter.TellLeftInRoman(left);
        }
    }
    // Whether what is converted is a font's bytes, which get the new font even where they stay.
    bool FromFonts() const { return m_sources == SourceFonts::any || m_from->IsFont(); }
    const Scheme& to() const { return m_to; }
    // Whether which text is converted depends on the font it is in.
    bool ByFont() const {
        return m_sources == SourceFonts::any ||
               (m_sources == SourceFonts::named && (m_from->IsFont() || !onlyFont.empty()));
    }

    std::string newFont;  // the font that converted text gets
    std::string onlyFont;

  private:
    const Scheme* m_from;
    const Scheme& m_to;
    SourceFonts m_sources;
    std::vector<TextConverter> m_converters;  // from `from`, or from each font
};

// The font a word processor shows text in when the document names none.
inline constexpr std::string_view kFallbackFont = "Times New Roman";

// A problem with a character, and where it is: the part and the paragraph, counted from 1 in
// the order of the part.
struct PlacedProblem {
    std::string part;
    std::size_t paragraph = 0;
    ConversionProblem problem;
    const Scheme* source = nullptr;  // what the character was in
};

// Thrown by ProblemLog at a character that the target cannot show, when no '?' is to be written:
// nothing more is converted.
struct UnknownCharacter {
    PlacedProblem where;
};

struct TextPiece;

// A character of a font's text that is no byte of the font (a real ā typed later into a
// LeedsBit run, a letter of another code page): it is kept as it is, and goes with its word.
struct UnheldCharacter {
    char32_t character = 0;
    const Scheme* font = nullptr;
};

class ProblemLog {
  public:
    explicit ProblemLog(bool replaceUnknown) : m_replaceUnknown(replaceUnknown) {}

    // sources: for each problem, the scheme its character was in.
    void Add(const std::string& part, std::size_t paragraph,
             const std::vector<ConversionProblem>& problems,
             const std::vector<const Scheme*>& sources);
    void AddUnheld(const std::string& part, std::size_t paragraph,
                   const std::vector<UnheldCharacter>& unheld);
    // Notes what is left as it was, not converted, and where: "word/afchunk.docx, a document
    // inserted whole into word/document.xml". The first kMostKept are kept, the rest counted.
    void Leave(std::string what) {
        if (m_left.size() < kMostKept) {
            m_left.push_back(std::move(what));
        } else {
            ++m_moreLeft;
        }
    }
    // As many unheld characters and things left as a report names one by one.
    static constexpr std::size_t kMostKept = 20;
    // Counts the characters of the pieces that were converted, by the scheme each came from; with
    // KeepText, keeps them too, a line for each paragraph.
    void Count(const std::vector<TextPiece>& pieces);
    // Keeps the text that is converted, in UTF-8, up to most bytes of it.
    void KeepText(std::size_t most) { m_textKept = most; }
    const std::string& text() const { return m_text; }

    std::size_t replaced() const { return m_replaced; }
    const std::vector<PlacedProblem>& ambiguous() const { return m_ambiguous; }
    // The first kMostKept characters that their fonts cannot hold, each with its font as the
    // source, and how many there are in all.
    const std::vector<PlacedProblem>& unheld() const { return m_unheld; }
    std::size_t unheldCount() const { return m_unheldCount; }
    const std::vector<std::string>& left() const { return m_left; }
    std::size_t moreLeft() const { return m_moreLeft; }
    const std::map<const Scheme*, std::size_t>& convertedFrom() const { return m_convertedFrom; }

  private:
    bool m_replaceUnknown;
    std::size_t m_replaced = 0;
    std::vector<PlacedProblem> m_ambiguous;
    std::vector<PlacedProblem> m_unheld;
    std::size_t m_unheldCount = 0;
    std::vector<std::string> m_left;
    std::size_t m_moreLeft = 0;
    std::map<const Scheme*, std::size_t> m_convertedFrom;
    std::size_t m_textKept = 0;
    std::string m_text;
};

// What converting a piece of a paragraph takes at most beside the XML trees, measured: the piece
// and where it is, the shares, segments and new text of each of its characters.
constexpr std::size_t kPieceMemory = 320;
constexpr std::size_t kPieceCharacterMemory = 64;

// One stretch of a paragraph's text as the document holds it: a w:t element, a text node.
struct TextPiece {
    std::u32string text;
    // For each character, the scheme it is converted from; null when the conversion leaves it.
    std::vector<const Scheme*> source;
    // Something no pattern can span comes before the piece: a tab, a line break, a field code.
    bool breakBefore = false;
};

// A run of a piece's new text that is all converted or all kept as it was. From a font, all
// the text the converter was given is converted, as it needs the new font even where its
// characters stay the same; from the typed scheme or Unicode only the text the converter changed
// is, and the rest is kept.
struct Segment {
    bool converted = false;
    std::u32string text;  // as the document is to store it
};

// The new text of each piece of one paragraph. The selected characters that follow each other,
// across pieces, are one line for the converter, so a pattern may begin in one piece and end in
// the next; what the converter makes of it goes to the piece where it begins. A changed word is
// converted whole, in every piece it spans, so that it is shown in one font. A font's text is
// read as word processors store it (the Windows-1252 character of each byte, or U+F000 plus the
// byte for a symbol font) and written as the Windows-1252 characters of the new bytes; a selected
// character that is neither is no byte of the font: it stays as it was, but is converted text
// (it goes with its word into the new font) and is appended to unheld. The converter's problems
// are appended to problems.
std::vector<std::vector<Segment>> ConvertPieces(const DocumentConversion& conversion,
                                                const std::vector<TextPiece>& pieces,
                                                std::vector<ConversionProblem>& problems,
                                                std::vector<const Scheme*>* sources = nullptr,
                                                std::vector<UnheldCharacter>* unheld = nullptr);

// ConvertPieces, with the problems and the unheld characters it tells put in log as those of
// paragraph of part.
std::vector<std::vector<Segment>> ConvertPiecesInto(ProblemLog& log, const std::string& part,
                                                    std::size_t paragraph,
                                                    const DocumentConversion& conversion,
                                                    const std::vector<TextPiece>& pieces);

// The text of a piece's segments, one after another.
std::u32string TextOf(const std::vector<Segment>& segments);

// The characters of a node's UTF-8 text, and back; a byte that is not UTF-8 reads as U+FFFD, as
// a word processor would show it.
std::u32string DecodeText(std::string_view text);
std::string EncodeText(std::u32string_view text);

// The code unit of a character of text in the scheme, or -1 when it cannot be one.
long SourceUnit(const Scheme& scheme, char32_t character);

// The fonts whose letters are pictures, not text: Symbol, Wingdings, Wingdings 2 and 3,
// Webdings, Zapf Dingbats, MT Extra and Marlett, in any letter case.
bool IsSymbolFontName(std::string_view font);

}  // namespace akkharin::document
