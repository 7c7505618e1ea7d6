#include "paragraph_text.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "akkharin/ascii.h"
#include "unicode_text.h"

namespace akkharin::document {

namespace {

// Letters and digits, and the marks of the typed scheme, which patterns hold; punctuation, spaces
// and symbols end a word.
bool IsWordCharacter(char32_t c) {
    if (c < 0x80) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               c == '.' || c == '~' || c == '"';
    }
    return c >= 0xC0 && c != 0xD7 && c != 0xF7 && !(c >= 0x2000 && c <= 0x206F);
}

const NfcNormalizer& Nfc() {
    static const NfcNormalizer normalizer;
    return normalizer;
}

constexpr char32_t kSymbolFontBase = 0xF000;

char32_t StoredCharacter(const Scheme& scheme, char32_t unit) {
    return scheme.IsFont() && unit <= 0xFF ? Windows1252ToUnicode(static_cast<unsigned char>(unit))
                                           : unit;
}

bool SameFontName(std::string_view a, std::string_view b) {
    const Scheme* known = FindFontByDisplayName(a);
    if (known) {
        return known == FindFontByDisplayName(b);
    }
    return EqualIgnoringAsciiCase(a, b);
}

}  // namespace

DocumentConversion::DocumentConversion(const Scheme* from, const Scheme& to,
                                       ConversionOptions options, std::string convertedFont,
                                       std::string fontTaken, SourceFonts sources)
    : newFont(std::move(convertedFont)),
      onlyFont(std::move(fontTaken)),
      m_from(from),
      m_to(to),
      m_sources(sources) {
    if (sources != SourceFonts::any) {
        m_converters.emplace_back(*from, to, options);
        return;
    }
    std::size_t fonts = 0;
    for (const Scheme& scheme : Schemes()) {
        fonts += scheme.IsFont() ? 1 : 0;
    }
    m_converters.reserve(fonts);
    for (const Scheme& scheme : Schemes()) {
        if (scheme.IsFont()) {
            m_converters.emplace_back(scheme, to, options);
        }
    }
}

const Scheme* DocumentConversion::SourceOf(std::string_view font, bool markedSymbol) const {
    const std::string_view name = font.empty() ? kFallbackFont : font;
    switch (m_sources) {
        case SourceFonts::any: {
            const Scheme* const scheme = FindFontByDisplayName(font);
            return scheme && scheme->IsFont() ? scheme : nullptr;
        }
        case SourceFonts::allText:
            return markedSymbol || IsSymbolFontName(name) ? nullptr : m_from;
        case SourceFonts::named:
            break;
    }
    if (m_from->IsFont()) {
        return FindFontByDisplayName(font) == m_from ? m_from : nullptr;
    }
    if (!onlyFont.empty()) {
        return SameFontName(name, onlyFont) ? m_from : nullptr;
    }
    return !markedSymbol && !IsSymbolFontName(name) ? m_from : nullptr;
}

const TextConverter& DocumentConversion::ConverterFrom(const Scheme& source) const {
    for (const TextConverter& converter : m_converters) {
        if (&converter.from() == &source) {
            return converter;
        }
    }
    return m_converters.front();
}

bool IsSymbolFontName(std::string_view font) {
    static constexpr std::string_view kSymbolFonts[] = {
        "Symbol",   "Wingdings",     "Wingdings 2", "Wingdings 3",
        "Webdings", "Zapf Dingbats", "MT Extra",    "Marlett",
    };
    return std::any_of(std::begin(kSymbolFonts), std::end(kSymbolFonts),
                       [font](std::string_view name) { return SameFontName(font, name); });
}

void ProblemLog::Add(const std::string& part, std::size_t paragraph,
                     const std::vector<ConversionProblem>& problems,
                     const std::vector<const Scheme*>& sources) {
    for (std::size_t i = 0; i < problems.size(); ++i) {
        const PlacedProblem placed{part, paragraph, problems[i],
                                   i < sources.size() ? sources[i] : nullptr};
        if (problems[i].kind == ConversionProblem::unknown) {
            if (!m_replaceUnknown) {
                throw UnknownCharacter{placed};
            }
            ++m_replaced;
        } else {
            m_ambiguous.push_back(placed);
        }
    }
}

void ProblemLog::AddUnheld(const std::string& part, std::size_t paragraph,
                           const std::vector<UnheldCharacter>& unheld) {
    for (const UnheldCharacter& character : unheld) {
        if (++m_unheldCount > kMostKept) {
            continue;
        }
        m_unheld.push_back({part,
                            paragraph,
                            {ConversionProblem::unknown, 0, character.character},
                            character.font});
    }
}

void ProblemLog::Count(const std::vector<TextPiece>& pieces) {
    for (const TextPiece& piece : pieces) {
        if (piece.breakBefore && m_text.size() < m_textKept) {
            m_text += ' ';
        }
        for (std::size_t c = 0; c < piece.text.size(); ++c) {
            const Scheme* const source = piece.source[c];
            if (source && SourceUnit(*source, piece.text[c]) >= 0) {
                ++m_convertedFrom[source];
                if (m_text.size() < m_textKept) {
                    AppendUtf8(m_text, piece.text[c]);
                }
            }
        }
    }
    if (m_text.size() < m_textKept) {
        m_text += '\n';
    }
}

std::u32string DecodeText(std::string_view text) {
    std::u32string out;
    out.reserve(text.size());
    std::size_t at = 0;
    while (at < text.size()) {
        char32_t character = 0;
        const int length = DecodeUtf8At(text, at, &character);
        if (length > 0) {
            out.push_back(character);
            at += static_cast<std::size_t>(length);
        } else {
            out.push_back(0xFFFD);
            ++at;
        }
    }
    return out;
}

std::string EncodeText(std::u32string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char32_t character : text) {
        AppendUtf8(out, character);
    }
    return out;
}

long SourceUnit(const Scheme& scheme, char32_t character) {
    if (!scheme.IsFont()) {
        return static_cast<long>(character);
    }
    if (character >= kSymbolFontBase && character <= kSymbolFontBase + 0xFF) {
        return static_cast<long>(character - kSymbolFontBase);
    }
    return UnicodeToWindows1252(character);
}

std::vector<std::vector<Segment>> ConvertPiecesInto(ProblemLog& log, const std::string& part,
                                                    std::size_t paragraph,
                                                    const DocumentConversion& conversion,
                                                    const std::vector<TextPiece>& pieces) {
    std::vector<ConversionProblem> problems;
    std::vector<const Scheme*> sources;
    std::vector<UnheldCharacter> unheld;
    std::vector<std::vector<Segment>> results =
        ConvertPieces(conversion, pieces, problems, &sources, &unheld);
    log.Add(part, paragraph, problems, sources);
    log.AddUnheld(part, paragraph, unheld);
    return results;
}

std::u32string TextOf(const std::vector<Segment>& segments) {
    std::u32string text;
    for (const Segment& segment : segments) {
        text += segment.text;
    }
    return text;
}

namespace {

// Where each selected character's share of the converted text lies in `converted`; a character
// its font cannot hold has none and is written as it is.
struct Share {
    std::uint32_t begin = 0;
    std::uint32_t end = 0;
    bool converted = false;
    bool fromFont = false;
    bool unheld = false;
    bool marked = false;  // converted text: it changed, or its word did
};

// One conversion of a paragraph's pieces: its text read in lines (a stretch in one font that no
// break ends), each line converted, and then what is written in the new font chosen, character
// by character, then word by word.
class PieceConversion {
  public:
    PieceConversion(const DocumentConversion& conversion, const std::vector<TextPiece>& pieces,
                    std::vector<ConversionProblem>& problems, std::vector<const Scheme*>* sources,
                    std::vector<UnheldCharacter>* unheld)
        : m_conversion(conversion),
          m_pieces(pieces),
          m_problems(problems),
          m_sources(sources),
          m_unheld(unheld),
          m_shares(pieces.size()) {}

    std::vector<std::vector<Segment>> Convert() {
        ReadLines();
        MarkChanged();
        MarkChangedWords();
        return Segments();
    }

  private:
    void ReadLines() {
        for (std::size_t p = 0; p < m_pieces.size(); ++p) {
            const TextPiece& piece = m_pieces[p];
            m_shares[p].resize(piece.text.size());
            if (piece.breakBefore) {
                Flush();
            }
            for (std::size_t c = 0; c < piece.text.size(); ++c) {
                const Scheme* const source = piece.source[c];
                const long unit = source ? SourceUnit(*source, piece.text[c]) : -1;
                if (unit < 0) {
                    Flush();
                    if (source) {
                        m_shares[p][c].unheld = true;
                        if (m_unheld) {
                            m_unheld->push_back({piece.text[c], source});
                        }
                    }
                    continue;
                }
                if (source != m_lineSource) {
                    Flush();  // text in another font is no part of a pattern
                    m_lineSource = source;
                }
                m_line.push_back(static_cast<char32_t>(unit));
                m_lineShares.push_back(&m_shares[p][c]);
            }
        }
        Flush();
    }

    // Converts the line read so far into out, each output unit with the line unit it comes from.
    void ConvertLine(const TextConverter& converter) {
        m_out.clear();
        m_origins.clear();
        if (!converter.from().IsUnicodeText()) {
            converter.ConvertLine(m_line, m_out, &m_origins, m_problems);
            return;
        }
        // Unicode text is read in NFC, as in text files: a letter and its combining mark are
        // one letter, which goes where the letter stood.
        m_normal.clear();
        m_normalOrigins.clear();
        Nfc().NormalizeTracing(m_line, m_normal, m_normalOrigins);
        const std::size_t problemsBefore = m_problems.size();
        converter.ConvertLine(m_normal, m_out, &m_origins, m_problems);
        for (std::uint32_t& origin : m_origins) {
            origin = m_normalOrigins[origin];
        }
        for (std::size_t i = problemsBefore; i < m_problems.size(); ++i) {
            m_problems[i].column = m_normalOrigins[m_problems[i].column - 1] + 1;
        }
    }

    void Flush() {
        if (m_line.empty()) {
            return;
        }
        const TextConverter& converter = m_conversion.ConverterFrom(*m_lineSource);
        ConvertLine(converter);
        if (m_sources) {
            m_sources->resize(m_problems.size(), m_lineSource);
        }
        // Grouped by origin, keeping the order within each group.
        m_perUnit.assign(m_line.size() + 1, 0);
        for (const std::uint32_t origin : m_origins) {
            ++m_perUnit[origin + 1];
        }
        for (std::size_t i = 1; i < m_perUnit.size(); ++i) {
            m_perUnit[i] += m_perUnit[i - 1];
        }
        const auto base = static_cast<std::uint32_t>(m_converted.size());
        m_converted.resize(m_converted.size() + m_out.size());
        std::vector<std::uint32_t> next(m_perUnit.begin(), m_perUnit.end() - 1);
        for (std::size_t k = 0; k < m_out.size(); ++k) {
            m_converted[base + next[m_origins[k]]++] = StoredCharacter(converter.to(), m_out[k]);
        }
        for (std::size_t i = 0; i < m_line.size(); ++i) {
            *m_lineShares[i] = {base + m_perUnit[i], base + m_perUnit[i + 1], true,
                                m_lineSource->IsFont()};
        }
        m_line.clear();
        m_lineShares.clear();
    }

    // From the typed scheme or Unicode, a character the converter gives back as it was is kept.
    void MarkChanged() {
        for (std::size_t p = 0; p < m_pieces.size(); ++p) {
            const std::u32string& text = m_pieces[p].text;
            for (std::size_t c = 0; c < text.size(); ++c) {
                Share& share = m_shares[p][c];
                share.marked = share.unheld || (share.converted &&
                                                (share.fromFont || share.end - share.begin != 1 ||
                                                 m_converted[share.begin] != text[c]));
            }
        }
    }

    // A changed word takes the new font whole, in every piece it spans, so that no word is shown
    // in two fonts: its letters that stayed go with the ones that changed. A break ends a word.
    void MarkChangedWords() {
        for (std::size_t p = 0; p < m_pieces.size(); ++p) {
            if (m_pieces[p].breakBefore) {
                EndWord(p, 0);
            }
            const std::u32string& text = m_pieces[p].text;
            for (std::size_t c = 0; c < text.size(); ++c) {
                const Share& share = m_shares[p][c];
                if ((share.converted || share.unheld) && IsWordCharacter(text[c])) {
                    if (!m_inWord) {
                        m_inWord = true;
                        m_wordPiece = p;
                        m_wordCharacter = c;
                    }
                    m_wordChanged = m_wordChanged || share.marked;
                } else {
                    EndWord(p, c);
                }
            }
        }
        EndWord(m_pieces.size(), 0);
    }

    // The word that started at m_wordPiece, m_wordCharacter ends before character endChar of
    // piece endPiece.
    void EndWord(std::size_t endPiece, std::size_t endChar) {
        if (m_inWord && m_wordChanged) {
            for (std::size_t p = m_wordPiece; p <= endPiece && p < m_pieces.size(); ++p) {
                const std::size_t from = p == m_wordPiece ? m_wordCharacter : 0;
                const std::size_t to = p == endPiece ? endChar : m_shares[p].size();
                for (std::size_t c = from; c < to; ++c) {
                    m_shares[p][c].marked = true;
                }
            }
        }
        m_inWord = false;
        m_wordChanged = false;
    }

    std::vector<std::vector<Segment>> Segments() const {
        std::vector<std::vector<Segment>> result(m_pieces.size());
        for (std::size_t p = 0; p < m_pieces.size(); ++p) {
            std::vector<Segment>& segments = result[p];
            const std::u32string& text = m_pieces[p].text;
            for (std::size_t c = 0; c < text.size(); ++c) {
                const Share& share = m_shares[p][c];
                const bool isConverted = share.marked;
                if (segments.empty() || segments.back().converted != isConverted) {
                    segments.push_back({isConverted, {}});
                }
                if (isConverted && !share.unheld) {
                    segments.back().text.append(m_converted, share.begin, share.end - share.begin);
                } else {
                    segments.back().text.push_back(text[c]);
                }
            }
        }
        return result;
    }

    const DocumentConversion& m_conversion;
    const std::vector<TextPiece>& m_pieces;
    std::vector<ConversionProblem>& m_problems;
    std::vector<const Scheme*>* m_sources;
    std::vector<UnheldCharacter>* m_unheld;
    std::vector<std::vector<Share>> m_shares;
    std::u32string m_converted;

    // The line being read, and what its conversion needs, kept from line to line.
    CodeUnits m_line;
    std::vector<Share*> m_lineShares;
    const Scheme* m_lineSource = nullptr;  // what the line is in
    CodeUnits m_out;
    std::vector<std::uint32_t> m_origins;
    CodeUnits m_normal;
    std::vector<std::uint32_t> m_normalOrigins;
    std::vector<std::uint32_t> m_perUnit;  // output units that come from each line unit

    // The word being read.
    bool m_inWord = false;
    bool m_wordChanged = false;
    std::size_t m_wordPiece = 0;
    std::size_t m_wordCharacter = 0;
};

}  // namespace

std::vector<std::vector<Segment>> ConvertPieces(const DocumentConversion& conversion,
                                                const std::vector<TextPiece>& pieces,
                                                std::vector<ConversionProblem>& problems,
                                                std::vector<const Scheme*>* sources,
                                                std::vector<UnheldCharacter>* unheld) {
    return PieceConversion(conversion, pieces, problems, sources, unheld).Convert();
}

}  // namespace akkharin::document
