#include "text/convert_text.h"

#include <algorithm>
#include <deque>
#include <string_view>
#include <vector>

#include "scripts/script_stream.h"
#include "text/letter_stream.h"

namespace akkharin {

namespace {

// Measured: 64 KiB blocks, with their output, stay in the processor's cache; 16 and 32 KiB cost
// more system calls, 128 KiB and more miss the cache (a quarter slower on the benchmark).
constexpr std::size_t kBlockSize = 64 * 1024;
// A line longer than this is converted in pieces, each seeing the start of the next.
constexpr std::size_t kLongestPiece = 64 * 1024;

char32_t ReadingOf(const DamagedUnit& damage) {
    return damage.kind == DamagedUnit::notUtf8
               ? Windows1252ToUnicode(static_cast<unsigned char>(damage.what))
               : U'\uFFFD';
}

// The report is kept up to date as the conversion goes, to be told even if it fails.
void ConvertStream(ByteSource& input, ByteSink& output, const TextOptions& options,
                   TextReport& report) {
    StreamConverter converter(*options.from, *options.to, {options.lineEnd, options.conversion});
    std::vector<char> in(StreamConverter::kMaxCarry + kBlockSize);
    const std::size_t most = StreamConverter::MaxOutput(in.size());
    std::vector<char> out;  // only for a sink without a buffer of its own
    std::size_t carried = 0;
    while (!converter.finished()) {
        const std::size_t read = input.Read(std::span(in).subspan(carried, kBlockSize));
        const std::size_t size = carried + read;
        std::size_t written = 0;
        // Converted straight into the sink's buffer where it has one.
        const std::span<char> room = output.Room(most);
        if (room.empty() && out.empty()) {
            out.resize(most);
        }
        char* const target = room.empty() ? out.data() : room.data();
        const std::size_t taken = converter.Convert(in.data(), size, read == 0, target, &written);
        report.linesNotUtf8 = converter.linesNotUtf8();
        const auto& problems = converter.problems();
        if (!options.conversion.replaceUnknown && !problems.empty()) {
            throw UnshowableCharacter({problems[0].line, problems[0].column}, problems[0].character,
                                      std::nullopt);
        }
        report.replaced = problems.size();
        if (room.empty()) {
            output.Write(std::string_view(target, written));
        } else {
            output.Wrote(written);
        }
        carried = size - taken;
        std::copy(in.begin() + static_cast<std::ptrdiff_t>(taken),
                  in.begin() + static_cast<std::ptrdiff_t>(size), in.begin());
    }
}

// A damaged unit of the input, by its index in the whole of the normalised text.
struct PlacedDamage {
    std::size_t at;
    DamagedUnit damage;
};

class LineConverter {
  public:
    LineConverter(ByteSink& output, const TextOptions& options, TextEvents& events,
                  const std::deque<PlacedDamage>& damaged)
        : m_output(output),
          m_events(events),
          m_options(options),
          m_damaged(damaged),
          m_converter(*options.from, *options.to, options.conversion) {}

    // Converts a line, given whole, and writes it with its line end; first is the index of its
    // first unit in the whole of the text.
    void ConvertLine(CodeUnitsView units, std::size_t first) {
        Convert(units, first, units.size(), true);
    }

    // Converts the start of a long line, of which units is what is known yet, and writes it;
    // returns how many units it took.
    std::size_t ConvertStart(CodeUnitsView units, std::size_t first) {
        return Convert(units, first, units.size() - TextConverter::kLookahead, false);
    }

    TextReport& report() { return m_report; }

  private:
    std::size_t Convert(CodeUnitsView units, std::size_t first, std::size_t limit, bool whole) {
        m_converted.clear();
        m_problems.clear();
        std::size_t taken = units.size();
        if (whole) {
            m_converter.ConvertLine(units, m_converted, nullptr, m_problems);
        } else {
            taken = m_converter.ConvertStart(units, limit, m_converted, m_problems);
        }
        for (const ConversionProblem& problem : m_problems) {
            const std::size_t column = m_column + problem.column;
            if (problem.kind == ConversionProblem::unknown) {
                if (!m_options.conversion.replaceUnknown) {
                    Unknown(first + problem.column - 1, column, problem.character);
                }
                ++m_report.replaced;
            } else {
                m_events.Ambiguous({m_line, column}, problem.character, ++m_report.ambiguous);
            }
        }
        m_bytes.clear();
        for (const char32_t unit : m_converted) {
            if (m_options.to->IsFont()) {
                m_bytes.push_back(static_cast<char>(unit));
            } else {
                AppendUtf8(m_bytes, unit);
            }
        }
        if (whole) {
            m_bytes += m_options.lineEnd == LineEnd::crlf ? "\r\n" : "\n";
            ++m_line;
            m_column = 0;
        } else {
            m_column += taken;
        }
        m_output.Write(m_bytes);
        return taken;
    }

    // A character the target cannot show, at index at of the whole text: named as the input
    // holds it when it was read from damaged input.
    [[noreturn]] void Unknown(std::size_t at, std::size_t column, char32_t character) {
        const auto found =
            std::lower_bound(m_damaged.begin(), m_damaged.end(), at,
                             [](const PlacedDamage& d, std::size_t i) { return d.at < i; });
        if (found != m_damaged.end() && found->at == at && ReadingOf(found->damage) == character) {
            throw UnshowableCharacter({m_line, column}, character, found->damage);
        }
        throw UnshowableCharacter({m_line, column}, character, std::nullopt);
    }

    ByteSink& m_output;
    TextEvents& m_events;
    const TextOptions& m_options;
    const std::deque<PlacedDamage>& m_damaged;
    TextConverter m_converter;
    CodeUnits m_converted;
    std::vector<ConversionProblem> m_problems;
    std::string m_bytes;
    std::size_t m_line = 1;
    std::size_t m_column = 0;  // units of the line already converted in earlier pieces
    TextReport m_report;
};

// The directions that need whole characters: from Unicode (UTF-8 or UTF-16, brought to NFC)
// and into the typed scheme. Lines are read as the text streams read them: LF ends a line, a CR
// before it is dropped, U+001A ends the input.
void ConvertByLine(ByteSource& input, ByteSink& output, const TextOptions& options,
                   TextEvents& events, TextReport& report) {
    const bool fromUnicode = options.from->IsUnicodeText();
    InputDecoder decoder(options.from->IsFont(), fromUnicode);
    const NfcNormalizer nfc;
    // Where damaged input went: listed by the decoder by index in decoded, then by index in the
    // whole of the normalised text, kept until its line is converted.
    std::vector<DamagedUnit> damagedDecoded;
    std::vector<std::size_t> marks;
    std::deque<PlacedDamage> damaged;
    LineConverter lines(output, options, events, damaged);
    std::vector<char> in(kBlockSize + 8);
    std::size_t carried = 0;
    CodeUnits decoded;
    CodeUnits pending;          // normalised units not yet converted: the start of a line
    std::size_t pendingAt = 0;  // the index of pending[0] in the whole of the normalised text
    CodeUnits normal;
    bool ended = false;
    while (!ended) {
        const std::size_t read = input.Read(std::span(in).subspan(carried, kBlockSize));
        const bool last = read == 0;
        const std::size_t size = carried + read;
        const std::size_t taken =
            decoder.Decode(std::string_view(in.data(), size), last, decoded, &damagedDecoded);
        report.linesNotUtf8 = decoder.damagedLines();
        report.utf16 = decoder.utf16();
        carried = size - taken;
        std::copy(in.begin() + static_cast<std::ptrdiff_t>(taken),
                  in.begin() + static_cast<std::ptrdiff_t>(size), in.begin());

        std::size_t normalised = decoded.size();
        marks.clear();
        for (const DamagedUnit& damage : damagedDecoded) {
            marks.push_back(damage.at);
        }
        if (fromUnicode) {
            normal.clear();
            normalised = nfc.Normalize(decoded, last, normal, &marks);
            decoded.erase(0, normalised);
            pending += normal;
        } else {
            pending += decoded;
            decoded.clear();
        }
        std::size_t kept = 0;  // the damaged units still in decoded
        const std::size_t normalBase =
            pendingAt + pending.size() - (fromUnicode ? normal.size() : normalised);
        for (std::size_t i = 0; i < damagedDecoded.size(); ++i) {
            if (damagedDecoded[i].at < normalised) {
                damaged.push_back({normalBase + marks[i], damagedDecoded[i]});
            } else {
                damagedDecoded[kept] = damagedDecoded[i];
                damagedDecoded[kept++].at -= normalised;
            }
        }
        damagedDecoded.resize(kept);

        std::size_t start = 0;
        for (std::size_t at = 0; at < pending.size(); ++at) {
            const char32_t unit = pending[at];
            if (unit == U'\x1A') {
                pending.resize(at);
                ended = true;
                break;
            }
            if (unit == U'\n') {
                std::size_t end = at;
                if (end > start && pending[end - 1] == U'\r') {
                    --end;
                }
                lines.ConvertLine(CodeUnitsView(pending).substr(start, end - start),
                                  pendingAt + start);
                start = at + 1;
            }
        }
        pending.erase(0, start);
        pendingAt += start;
        if (ended || last) {
            if (!pending.empty()) {
                lines.ConvertLine(pending, pendingAt);
            }
            break;
        }
        // A long line goes in pieces; each piece is converted seeing what follows it.
        while (pending.size() > kLongestPiece) {
            const std::size_t piece = lines.ConvertStart(pending, pendingAt);
            pending.erase(0, piece);
            pendingAt += piece;
        }
        while (!damaged.empty() && damaged.front().at < pendingAt) {
            damaged.pop_front();
        }
    }
    const TextReport& found = lines.report();
    report.replaced = found.replaced;
    report.ambiguous = found.ambiguous;
    report.linesNotUtf8 = decoder.damagedLines();
}

// The bytes read to tell UTF-16 from UTF-8, given again before the rest of the source.
class ReadAgain : public ByteSource {
  public:
    ReadAgain(std::string_view start, ByteSource& rest) : m_start(start), m_rest(rest) {}
    std::size_t Read(std::span<char> buffer) override {
        if (m_start.empty()) {
            return m_rest.Read(buffer);
        }
        const std::size_t count = std::min(buffer.size(), m_start.size());
        std::copy_n(m_start.data(), count, buffer.data());
        m_start.remove_prefix(count);
        return count;
    }

  private:
    std::string_view m_start;
    ByteSource& m_rest;
};

}  // namespace

void ConvertText(ByteSource& source, ByteSink& sink, const TextOptions& options, TextEvents& events,
                 TextReport& report) {
    const bool script = options.from->IsScript() || options.to->IsScript();
    if (script && !ScriptStreamHandles(*options.from, *options.to)) {
        ConvertByLine(source, sink, options, events, report);  // through Roman Unicode
        return;
    }
    if (StreamConverter::Handles(*options.from, *options.to)) {
        ConvertStream(source, sink, options, report);
        return;
    }
    if (options.from->IsFont()) {
        ConvertLetterStream({}, source, sink, options, events, report);  // into the typed scheme
        return;
    }
    if (!options.from->IsUnicodeText()) {
        ConvertByLine(source, sink, options, events, report);
        return;
    }
    // A byte order mark tells UTF-16, which is read by line; UTF-8 goes by block.
    char start[3];
    std::size_t known = 0;
    while (known < sizeof start) {
        const std::size_t read = source.Read(std::span(start).subspan(known));
        if (read == 0) {
            break;
        }
        known += read;
    }
    const std::string_view first(start, known);
    if (first.starts_with("\xFF\xFE") || first.starts_with("\xFE\xFF")) {
        ReadAgain again(first, source);
        ConvertByLine(again, sink, options, events, report);
    } else if (script) {
        ConvertScriptStream(first, source, sink, options, report);
    } else {
        ConvertLetterStream(first, source, sink, options, events, report);
    }
}

void ConvertTextByLine(ByteSource& source, ByteSink& sink, const TextOptions& options,
                       TextEvents& events, TextReport& report) {
    ConvertByLine(source, sink, options, events, report);
}

}  // namespace akkharin
