#include "scripts/script_stream.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <unordered_map>
#include <vector>

#include "normalization.h"
#include "unicode_text.h"

namespace akkharin {

namespace {

constexpr std::size_t kBlockSize = 64 * 1024;
// A line longer than this many bytes is converted in pieces, each cut before a space or tab.
constexpr std::size_t kLongestPiece = 256 * 1024;

// Whether NFC would leave a line as it is, told a character at a time: a character that NFC
// leaves alone and never joins to the one before is fine anywhere (most are); any other is fine
// where NFC leaves it and the one before it alone as a pair, and a mark after a mark where NFC
// leaves it alone with the last character that is no mark too (NFC joins a character to one that
// is not next to it only across marks). What each character and pair is, is asked of the Unicode
// library once.
class NfcCheck {
  public:
    // before: the character before c; starter: the last one before c that is no mark.
    bool Keeps(char32_t before, char32_t starter, char32_t c) {
        const std::uint8_t kind = KindOf(c);
        if (kind == kPlain) {
            return true;
        }
        if (kind == kMark && KindOf(before) == kMark && !PairKeeps(starter, c)) {
            return false;
        }
        return PairKeeps(before, c);
    }

    bool IsMark(char32_t c) { return KindOf(c) == kMark; }

  private:
    bool PairKeeps(char32_t before, char32_t c) {
        const std::uint64_t key = (std::uint64_t{before} << 21) | c;
        const auto found = m_pairs.find(key);
        if (found != m_pairs.end()) {
            return found->second;
        }
        const char32_t pair[] = {before, c};
        std::u32string normal;
        normalization::AppendNfc(std::u32string_view(pair, 2), normal);
        const bool keeps = normal == std::u32string_view(pair, 2);
        m_pairs.emplace(key, keeps);
        return keeps;
    }

    static constexpr std::uint8_t kUnknown = 0, kPlain = 1, kOther = 2, kMark = 3;
    std::uint8_t KindOf(char32_t c) {
        if (c < 0x300) {
            return kPlain;
        }
        if (c >= m_known.size()) {
            return Ask(c);
        }
        std::uint8_t& known = m_known[c];
        if (known == kUnknown) {
            known = Ask(c);
        }
        return known;
    }
    static std::uint8_t Ask(char32_t c) {
        if (normalization::CombiningClass(c) != 0) {
            return kMark;
        }
        if (!normalization::HasBoundaryBefore(c)) {
            return kOther;
        }
        std::u32string normal;
        normalization::AppendNfc(std::u32string_view(&c, 1), normal);
        return normal.size() == 1 && normal[0] == c ? kPlain : kOther;
    }
    std::vector<std::uint8_t> m_known = std::vector<std::uint8_t>(0x20000);
    std::unordered_map<std::uint64_t, bool> m_pairs;
};

char* PutUtf8(char* out, char32_t c) {
    if (c < 0x80) {
        *out++ = static_cast<char>(c);
    } else if (c < 0x800) {
        *out++ = static_cast<char>(0xC0 | (c >> 6));
        *out++ = static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        *out++ = static_cast<char>(0xE0 | (c >> 12));
        *out++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        *out++ = static_cast<char>(0x80 | (c & 0x3F));
    } else {
        *out++ = static_cast<char>(0xF0 | (c >> 18));
        *out++ = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        *out++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        *out++ = static_cast<char>(0x80 | (c & 0x3F));
    }
    return out;
}

class Lines {
  public:
    Lines(const TextOptions& options, TextReport& report) : m_options(options), m_report(report) {
        const bool above = options.conversion.niggahita == NiggahitaForm::dotAbove;
        m_niggahita = above ? 0x1E41 : 0x1E43;
        m_capitalNiggahita = above ? 0x1E40 : 0x1E42;
        if (options.from->IsScript()) {
            m_reader.emplace(*options.from->script, m_niggahita);
        }
        if (options.to->IsScript()) {
            m_writer.emplace(*options.to->script, options.conversion.sinhalaJoins);
        }
    }

    // Converts a line, or a piece of one (no line end then), from its bytes.
    void Convert(std::string_view bytes, bool lineEnds) {
        // Decoded through a cursor into room for a character a byte.
        m_decoded.resize(bytes.size());
        char32_t* cursor = m_decoded.data();
        bool plain = true;
        bool damaged = false;
        char32_t before = U'\n';
        char32_t starter = U'\n';
        for (std::size_t at = 0; at < bytes.size();) {
            const auto byte = static_cast<unsigned char>(bytes[at]);
            if (byte < 0x80) {
                *cursor++ = byte;
                before = starter = byte;
                ++at;
                continue;
            }
            char32_t c = 0;
            const int length = DecodeUtf8At(bytes, at, &c);
            if (length <= 0) {
                damaged = true;
                break;
            }
            plain = plain && m_nfc.Keeps(before, starter, c);
            before = c;
            if (!m_nfc.IsMark(c)) {
                starter = c;
            }
            *cursor++ = c;
            at += static_cast<std::size_t>(length);
        }
        m_decoded.resize(static_cast<std::size_t>(cursor - m_decoded.data()));
        if (damaged) {
            // Bytes that are not UTF-8 are read as their Windows-1252 characters, as everywhere.
            m_decoded.clear();
            InputDecoder(false, false).Decode(bytes, true, m_decoded);
            if (!m_lineDamaged) {
                ++m_report.linesNotUtf8;
                m_lineDamaged = true;
            }
            plain = false;
        }
        const CodeUnits* line = &m_decoded;
        if (!plain) {
            m_normal.clear();
            NfcNormalizer().Normalize(m_decoded, true, m_normal);
            line = &m_normal;
        }
        m_converted.clear();
        const CodeUnits* roman = line;
        if (m_reader) {
            m_roman.clear();
            m_reader->Read(*line, m_roman, nullptr);
            roman = &m_roman;
        }
        if (m_writer) {
            m_writer->Write(*roman, m_converted, nullptr);
        } else {
            // Into Unicode: the niggahita that the text held in another form too, as in Roman.
            m_converted.reserve(roman->size());
            for (const char32_t c : *roman) {
                m_converted.push_back(InForm(c));
            }
        }
        const std::size_t at = m_out.size();
        m_out.resize(at + m_converted.size() * 4 + 2);
        char* put = m_out.data() + at;
        for (const char32_t c : m_converted) {
            put = PutUtf8(put, c);
        }
        m_out.resize(static_cast<std::size_t>(put - m_out.data()));
        if (lineEnds) {
            if (m_options.lineEnd == LineEnd::crlf) {
                m_out.push_back('\r');
            }
            m_out.push_back('\n');
            m_lineDamaged = false;
        }
    }

    // The bytes converted so far, handed to sink.
    void Flush(ByteSink& sink) {
        if (!m_out.empty()) {
            sink.Write(std::string_view(m_out.data(), m_out.size()));
            m_out.clear();
        }
    }

    std::size_t pending() const { return m_out.size(); }

  private:
    const TextOptions& m_options;
    TextReport& m_report;
    char32_t InForm(char32_t c) const {
        if (c == 0x1E43 || c == 0x1E41) {
            return m_niggahita;
        }
        if (c == 0x1E42 || c == 0x1E40) {
            return m_capitalNiggahita;
        }
        return c;
    }

    std::optional<ScriptReader> m_reader;
    std::optional<ScriptWriter> m_writer;
    char32_t m_niggahita = 0x1E43;
    char32_t m_capitalNiggahita = 0x1E42;
    CodeUnits m_roman;
    NfcCheck m_nfc;
    CodeUnits m_decoded;
    CodeUnits m_normal;
    CodeUnits m_converted;
    std::vector<char> m_out;
    bool m_lineDamaged = false;
};

}  // namespace

bool ScriptStreamHandles(const Scheme& from, const Scheme& to) {
    return (from.kind == SchemeKind::unicode && to.IsScript()) ||
           (from.IsScript() && to.IsUnicodeText());
}

void ConvertScriptStream(std::string_view start, ByteSource& source, ByteSink& sink,
                         const TextOptions& options, TextReport& report) {
    Lines lines(options, report);
    std::vector<char> buffer(start.begin(), start.end());
    std::size_t from = 0;  // the start of the line not yet converted
    bool first = true;
    bool ended = false;
    std::vector<char> block(kBlockSize);
    while (!ended) {
        const std::size_t read = source.Read(block);
        const bool last = read == 0;
        buffer.insert(buffer.end(), block.begin(),
                      block.begin() + static_cast<std::ptrdiff_t>(read));
        if (first && buffer.size() >= 3) {
            if (std::memcmp(buffer.data(), "\xEF\xBB\xBF", 3) == 0) {
                from = 3;
            }
            first = false;
        } else if (first && last) {
            first = false;
            if (buffer.size() >= 3 && std::memcmp(buffer.data(), "\xEF\xBB\xBF", 3) == 0) {
                from = 3;
            }
        }
        if (first) {
            continue;
        }
        const char* const data = buffer.data();
        std::size_t at = from;
        while (at < buffer.size()) {
            const char* const found = std::find_if(data + at, data + buffer.size(),
                                                   [](char c) { return c == '\n' || c == '\x1A'; });
            if (found == data + buffer.size()) {
                break;
            }
            const std::size_t end = static_cast<std::size_t>(found - data);
            std::size_t lineEnd = end;
            if (*found == '\n' && lineEnd > from && data[lineEnd - 1] == '\r') {
                --lineEnd;
            }
            if (*found == '\x1A') {
                if (end > from) {
                    lines.Convert(std::string_view(data + from, end - from), true);
                }
                from = buffer.size();
                ended = true;
                break;
            }
            lines.Convert(std::string_view(data + from, lineEnd - from), true);
            from = at = end + 1;
        }
        if (!ended && last) {
            std::size_t end = buffer.size();
            if (end > from) {
                // A CR at the very end is a CR, as the line readers have it: only CR LF ends a
                // line.
                lines.Convert(std::string_view(data + from, end - from), true);
            }
            from = buffer.size();
            ended = true;
        }
        // A long line goes in pieces, each cut before a space or tab (where nothing joins).
        while (!ended && buffer.size() - from > kLongestPiece) {
            std::size_t cut = buffer.size() - 8;
            while (cut > from && data[cut] != ' ' && data[cut] != '\t') {
                --cut;
            }
            if (cut == from) {
                // No space at all: cut before a character that starts afresh.
                cut = buffer.size() - 8;
                while (cut > from + 1 && (static_cast<unsigned char>(data[cut]) & 0xC0) == 0x80) {
                    --cut;
                }
            }
            lines.Convert(std::string_view(data + from, cut - from), false);
            from = cut;
        }
        if (lines.pending() >= kBlockSize || ended) {
            lines.Flush(sink);
        }
        buffer.erase(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(from));
        from = 0;
    }
    lines.Flush(sink);
}

}  // namespace akkharin
