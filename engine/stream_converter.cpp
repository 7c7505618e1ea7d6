#include "stream_converter.h"

#include <cstring>
#include <stdexcept>

#include "unicode_text.h"

namespace akkharin {

namespace {

constexpr char kCr = '\r';
constexpr char kLf = '\n';
constexpr char kEndOfInput = '\x1A';
constexpr std::uint8_t kCopy = 0;
constexpr std::uint8_t kSpecial = 1;

std::size_t PairAt(const char* at) {
    std::uint16_t index;
    std::memcpy(&index, at, sizeof index);
    return index;
}

// The index a pair has in PairAt, whatever the byte order of the machine.
std::size_t IndexOfPair(char first, char second) {
    const char pair[2] = {first, second};
    return PairAt(pair);
}

bool IsSpecialByte(unsigned char byte) {
    return byte == kCr || byte == kLf || byte == kEndOfInput;
}

}  // namespace

bool StreamConverter::Handles(const Scheme& from, const Scheme& to) {
    return (from.kind == SchemeKind::typed && to.kind != SchemeKind::typed) ||
           (from.IsFont() && to.kind != SchemeKind::typed);
}

StreamConverter::StreamConverter(const Scheme& from, const Scheme& to, StreamOptions options)
    : m_pairs(from.kind == SchemeKind::typed),
      m_toUnicode(to.kind == SchemeKind::unicode),
      m_lineEnd(options.lineEnd),
      m_replaceUnknown(options.conversion.replaceUnknown) {
    if (!Handles(from, to)) {
        throw std::logic_error("no stream conversion between these schemes");
    }
    m_entries.resize(2);
    m_entries[kSpecial].kind = special;
    auto add = [&](Entry entry) {
        if (m_entries.size() == 256) {
            throw std::logic_error("too many conversion entries");
        }
        m_entries.push_back(entry);
        return static_cast<std::uint8_t>(m_entries.size() - 1);
    };
    auto bytesOf = [](Entry& entry, std::string_view bytes) {
        entry.length = static_cast<std::uint8_t>(bytes.size());
        std::memcpy(entry.bytes, bytes.data(), bytes.size());
    };

    if (m_pairs) {
        m_entryOf.assign(65536, kCopy);
        // A pair whose first byte ends a line or the input, or (into UTF-8) starts a character
        // that has to be checked, is handled one byte at a time.
        for (unsigned first = 0; first < 256; ++first) {
            if (IsSpecialByte(static_cast<unsigned char>(first)) ||
                (m_toUnicode && first >= 0x80)) {
                for (unsigned second = 0; second < 256; ++second) {
                    m_entryOf[IndexOfPair(static_cast<char>(first), static_cast<char>(second))] =
                        kSpecial;
                }
            }
        }
        // The typed scheme into a font is the font's own rows; into Unicode, the same rows with
        // the letters. The rows' order only matters for the doubled vowels and their capitals,
        // which the capital entries settle as the row-by-row passes would.
        const TransliterationTable rows = to.IsFont() ? to.table : UnicodeScheme().table;
        const TextConverter letters(from, to, options.conversion);
        for (const Substitution& row : rows) {
            const std::size_t index = IndexOfPair(row.pattern[0], row.pattern[1]);
            if (m_entryOf[index] != kCopy) {
                continue;
            }
            Entry entry;
            entry.kind = replace;
            entry.taken = 2;
            if (to.IsFont()) {
                bytesOf(entry, row.replacement);
            } else {
                CodeUnits letter;
                std::vector<ConversionProblem> none;
                const CodeUnits pattern(row.pattern.begin(), row.pattern.end());
                letters.ConvertLine(pattern, letter, nullptr, none);
                std::string utf8;
                AppendUtf8(utf8, letter.at(0));
                bytesOf(entry, utf8);
            }
            for (const Substitution& doubled : rows) {
                if (doubled.pattern != row.pattern && doubled.pattern[0] == doubled.pattern[1] &&
                    row.pattern[1] == doubled.pattern[0]) {
                    entry.kind = capital;
                }
            }
            m_entryOf[index] = add(entry);
        }
    } else {
        m_entryOf.assign(256, kCopy);
        const TextConverter characters(from, to, options.conversion);
        for (unsigned byte = 0; byte < 256; ++byte) {
            if (IsSpecialByte(static_cast<unsigned char>(byte))) {
                m_entryOf[byte] = kSpecial;
                continue;
            }
            CodeUnits converted;
            std::vector<ConversionProblem> problems;
            characters.ConvertLine(CodeUnits(1, byte), converted, nullptr, problems);
            Entry entry;
            entry.kind = problems.empty() ? replace : special;
            if (to.IsFont()) {
                const char result = static_cast<char>(converted.at(0));
                bytesOf(entry, std::string_view(&result, 1));
            } else {
                std::string utf8;
                AppendUtf8(utf8, converted.at(0));
                bytesOf(entry, utf8);
            }
            if (entry.kind == replace && entry.length == 1 &&
                static_cast<unsigned char>(entry.bytes[0]) == byte) {
                continue;  // stays as it is
            }
            m_entryOf[byte] = entry.kind == special ? kSpecial : add(entry);
        }
    }
}

char* StreamConverter::LineEndAt(char* out) {
    if (m_lineEnd == LineEnd::crlf) {
        *out++ = kCr;
    }
    *out++ = kLf;
    return out;
}

void StreamConverter::Unknown(std::size_t at, unsigned char byte) {
    m_problems.push_back({m_line, m_offset + at - m_lineStart + 1, byte});
}

// The bytes that are not simply looked up: line ends, the end of the input, UTF-8 to be checked
// and bytes the target cannot show. Advances at past what it handled.
char* StreamConverter::Special(const char* in, std::size_t& at, std::size_t size, bool last,
                               char* out) {
    const char byte = in[at];
    if (byte == kLf || (byte == kCr && at + 1 < size && in[at + 1] == kLf)) {
        at += byte == kCr ? 2 : 1;
        ++m_line;
        m_lineStart = m_offset + at;
        return LineEndAt(out);
    }
    if (byte == kCr) {
        *out++ = byte;
        ++at;
        return out;
    }
    if (byte == kEndOfInput) {
        m_finished = true;
        return out;
    }
    const auto value = static_cast<unsigned char>(byte);
    if (m_pairs) {
        // Into UTF-8: a valid character passes as it is, any other byte as its Windows-1252
        // character.
        char32_t character = 0;
        const int length = DecodeUtf8At(std::string_view(in, size), at, &character);
        if (length > 0) {
            std::memcpy(out, in + at, static_cast<std::size_t>(length));
            at += static_cast<std::size_t>(length);
            return out + length;
        }
        (void)last;
        if (m_lastLineNotUtf8 != m_line) {
            m_lastLineNotUtf8 = m_line;
            ++m_linesNotUtf8;
        }
        std::string utf8;
        AppendUtf8(utf8, Windows1252ToUnicode(value));
        std::memcpy(out, utf8.data(), utf8.size());
        ++at;
        return out + utf8.size();
    }
    Unknown(at, value);
    *out++ = '?';
    ++at;
    return out;
}

template <bool kPairs>
char* StreamConverter::Run(const char* in, std::size_t begin, std::size_t end, std::size_t size,
                           bool last, char* out, std::size_t* stop) {
    const std::uint8_t* const entryOf = m_entryOf.data();
    const Entry* const entries = m_entries.data();
    std::size_t at = begin;
    while (at < end) {
        const std::uint8_t index =
            kPairs ? entryOf[PairAt(in + at)] : entryOf[static_cast<unsigned char>(in[at])];
        if (index == kCopy) {
            *out++ = in[at++];
            continue;
        }
        const Entry& entry = entries[index];
        if (entry.kind == capital && in[at + 2] == in[at + 1]) {
            *out++ = in[at++];  // the capital gives way to the doubled vowel after it
            continue;
        }
        if (entry.kind == special) {
            out = Special(in, at, size, last, out);
            if (m_finished) {
                break;
            }
            continue;
        }
        std::memcpy(out, entry.bytes, sizeof entry.bytes);
        out += entry.length;
        at += entry.taken;
    }
    *stop = at;
    return out;
}

std::size_t StreamConverter::Convert(const char* in, std::size_t size, bool last, char* out,
                                     std::size_t* written) {
    char* const start = out;
    std::size_t taken = 0;
    if (!m_finished) {
        // Every position up to here has its lookahead in the block.
        const std::size_t safe = size > kMaxCarry ? size - kMaxCarry : 0;
        out = m_pairs ? Run<true>(in, 0, safe, size, last, out, &taken)
                      : Run<false>(in, 0, safe, size, last, out, &taken);
        if (last && !m_finished && taken < size) {
            // The last few bytes, followed by NULs that no pattern holds.
            char tail[2 * kMaxCarry + 2] = {};
            const std::size_t rest = size - taken;
            std::memcpy(tail, in + taken, rest);
            const std::size_t base = m_offset;
            m_offset += taken;
            std::size_t tailTaken = 0;
            out = m_pairs ? Run<true>(tail, 0, rest, rest, true, out, &tailTaken)
                          : Run<false>(tail, 0, rest, rest, true, out, &tailTaken);
            m_offset = base;
            taken += tailTaken;
        }
        if (taken > 0) {
            m_anyByte = true;
            m_lastByte = in[taken - 1];
        }
        if ((last || m_finished) && m_anyByte && m_lastByte != kLf) {
            out = LineEndAt(out);
        }
        if (last) {
            m_finished = true;
        }
        m_offset += taken;
    } else {
        taken = size;  // nothing after the end of the input is read
    }
    *written = static_cast<std::size_t>(out - start);
    return m_finished ? size : taken;
}

}  // namespace akkharin
