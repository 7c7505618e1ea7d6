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

std::vector<std::vector<Segment>> ConvertPieces(const DocumentConversion& conversion,
                                                const std::vector<TextPiece>& pieces,
                                                std::vector<ConversionProblem>& problems,
                                                std::vector<const Scheme*>* sources,
                                                std::vector<UnheldCharacter>* unheld) {
    // Where each selected character's share of the converted text lies in `converted`; a
    // character its font cannot hold has none and is written as it is.
    struct Share {
        std::uint32_t begin = 0;
        std::uint32_t end = 0;
        bool converted = false;
        bool fromFont = false;
        bool unheld = false;
        bool marked = false;  // converted text: it changed, or its word did
    };
    std::vector<std::vector<Share>> shares(pieces.size());
    std::u32string converted;

    CodeUnits line;
    std::vector<Share*> lineShares;
    CodeUnits out;
    std::vector<std::uint32_t> origins;
    CodeUnits normal;
    std::vector<std::uint32_t> normalOrigins;
    std::vector<std::uint32_t> perUnit;  // output units that come from each line unit
    const Scheme* lineSource = nullptr;  // what the line is in
    const auto flush = [&] {
        if (line.empty()) {
            return;
        }
        const TextConverter& converter = conversion.ConverterFrom(*lineSource);
        out.clear();
        origins.clear();
        if (converter.from().IsUnicodeText()) {
            // Unicode text is read in NFC, as in text files: a letter and its combining mark are
            // one letter, which goes where the letter stood.
            normal.clear();
            normalOrigins.clear();
            Nfc().NormalizeTracing(line, normal, normalOrigins);
            const std::size_t problemsBefore = problems.size();
            converter.ConvertLine(normal, out, &origins, problems);
            for (std::uint32_t& origin : origins) {
                origin = normalOrigins[origin];
            }
            for (std::size_t i = problemsBefore; i < problems.size(); ++i) {
                problems[i].column = normalOrigins[problems[i].column - 1] + 1;
            }
        } else {
            converter.ConvertLine(line, out, &origins, problems);
        }
        if (sources) {
            sources->resize(problems.size(), lineSource);
        }
        // Grouped by origin, keeping the order within each group.
        perUnit.assign(line.size() + 1, 0);
        for (const std::uint32_t origin : origins) {
            ++perUnit[origin + 1];
        }
        for (std::size_t i = 1; i < perUnit.size(); ++i) {
            perUnit[i] += perUnit[i - 1];
        }
        const auto base = static_cast<std::uint32_t>(converted.size());
        converted.resize(converted.size() + out.size());
        std::vector<std::uint32_t> next(perUnit.begin(), perUnit.end() - 1);
        for (std::size_t k = 0; k < out.size(); ++k) {
            converted[base + next[origins[k]]++] = StoredCharacter(converter.to(), out[k]);
        }
        for (std::size_t i = 0; i < line.size(); ++i) {
            *lineShares[i] = {base + perUnit[i], base + perUnit[i + 1], true, lineSource->IsFont()};
        }
        line.clear();
        lineShares.clear();
    };

    for (std::size_t p = 0; p < pieces.size(); ++p) {
        const TextPiece& piece = pieces[p];
        shares[p].resize(piece.text.size());
        if (piece.breakBefore) {
            flush();
        }
        for (std::size_t c = 0; c < piece.text.size(); ++c) {
            const Scheme* const source = piece.source[c];
            const long unit = source ? SourceUnit(*source, piece.text[c]) : -1;
            if (unit < 0) {
                flush();
                if (source) {
                    shares[p][c].unheld = true;
                    if (unheld) {
                        unheld->push_back({piece.text[c], source});
                    }
                }
                continue;
            }
            if (source != lineSource) {
                flush();  // text in another font is no part of a pattern
                lineSource = source;
            }
            line.push_back(static_cast<char32_t>(unit));
            lineShares.push_back(&shares[p][c]);
        }
    }
    flush();

    // From the typed scheme or Unicode, a character the converter gives back as it was is kept.
    const auto changed = [&](const Share& share, char32_t original) {
        return share.unheld ||
               (share.converted && (share.fromFont || share.end - share.begin != 1 ||
                                    converted[share.begin] != original));
    };
    for (std::size_t p = 0; p < pieces.size(); ++p) {
        const std::u32string& text = pieces[p].text;
        for (std::size_t c = 0; c < text.size(); ++c) {
            shares[p][c].marked = changed(shares[p][c], text[c]);
        }
    }
    // A changed word takes the new font whole, in every piece it spans, so that no word is shown
    // in two fonts: its letters that stayed go with the ones that changed. A break ends a word.
    {
        std::size_t startPiece = 0;
        std::size_t startChar = 0;
        bool inWord = false;
        bool any = false;
        const auto endWord = [&](std::size_t endPiece, std::size_t endChar) {
            if (inWord && any) {
                for (std::size_t p = startPiece; p <= endPiece && p < pieces.size(); ++p) {
                    const std::size_t from = p == startPiece ? startChar : 0;
                    const std::size_t to = p == endPiece ? endChar : shares[p].size();
                    for (std::size_t c = from; c < to; ++c) {
                        shares[p][c].marked = true;
                    }
                }
            }
            inWord = false;
            any = false;
        };
        for (std::size_t p = 0; p < pieces.size(); ++p) {
            if (pieces[p].breakBefore) {
                endWord(p, 0);
            }
            const std::u32string& text = pieces[p].text;
            for (std::size_t c = 0; c < text.size(); ++c) {
                const Share& share = shares[p][c];
                if ((share.converted || share.unheld) && IsWordCharacter(text[c])) {
                    if (!inWord) {
                        inWord = true;
                        startPiece = p;
                        startChar = c;
                    }
                    any = any || share.marked;
                } else {
                    endWord(p, c);
                }
            }
        }
        endWord(pieces.size(), 0);
    }
    std::vector<std::vector<Segment>> result(pieces.size());
    for (std::size_t p = 0; p < pieces.size(); ++p) {
        std::vector<Segment>& segments = result[p];
        const std::u32string& text = pieces[p].text;
        for (std::size_t c = 0; c < text.size(); ++c) {
            const Share& share = shares[p][c];
            const bool isConverted = share.marked;
            if (segments.empty() || segments.back().converted != isConverted) {
                segments.push_back({isConverted, {}});
            }
            if (isConverted && !share.unheld) {
                segments.back().text.append(converted, share.begin, share.end - share.begin);
            } else {
                segments.back().text.push_back(text[c]);
            }
        }
    }
    return result;
}

}  // namespace akkharin::document
