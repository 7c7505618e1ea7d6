#include "text/convert_text.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <optional>
#include <string_view>
#include <vector>

#include "conversion/block_reader.h"
#include "conversion/letter_stream.h"
#include "conversion/script_stream.h"
#include "text_bytes.h"

namespace akkharin {

namespace {

// A line longer than this is converted in pieces, each seeing the start of the next.
constexpr std::size_t kLongestPiece = 64 * 1024;

char32_t ReadingOf(const DamagedUnit& damage) {
    return damage.kind == DamagedUnit::notUtf8
               ? Windows1252ToUnicode(static_cast<unsigned char>(damage.what))
               : U'\uFFFD';
}

// The report is kept up to date as the conversion goes, to be told even if it fails.
Task<> ConvertStream(ByteSource& input, ByteSink& output, const TextOptions& options,
                     TextReport& report) {
    StreamConverter converter(*options.from, *options.to, {options.lineEnd, options.conversion});
    BlockReader in(input, StreamConverter::kMaxCarry);
    const std::size_t most = StreamConverter::MaxOutput(StreamConverter::kMaxCarry + kBlockSize);
    SinkRoom room(output);
    while (!converter.finished()) {
        while (!in.Read()) {
            co_await MoreInput{};
        }
        std::size_t written = 0;
        char* const target = room.Room(most);
        const std::size_t taken =
            converter.Convert(in.data(), in.size(), in.last(), target, &written);
        report.linesNotUtf8 = converter.linesNotUtf8();
        const auto& problems = converter.problems();
        if (!options.conversion.replaceUnknown && !problems.empty()) {
            throw UnshowableCharacter({problems[0].line, problems[0].column}, problems[0].character,
                                      std::nullopt);
        }
        report.replaced = problems.size();
        room.Wrote(written);
        in.Consumed(taken);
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
          m_converter(*options.from, *options.to, options.conversion) {
        m_converter.TellLeftInRoman(&m_report.leftInRoman);
    }
    LineConverter(const LineConverter&) = delete;
    LineConverter& operator=(const LineConverter&) = delete;

    // How a line ended in the input: the last line may have no line end.
    enum class Ending { none, lf, crlf };

    // Converts a line, given whole, and writes it with its line end; first is the index of its
    // first unit in the whole of the text.
    void ConvertLine(CodeUnitsView units, std::size_t first, Ending ending) {
        m_ending = ending;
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
            if (m_ending != Ending::none) {
                m_bytes += LineEndBytes(m_options.lineEnd, m_ending == Ending::crlf);
            } else if (EndsEveryLine(*m_options.from, *m_options.to)) {
                m_bytes += LineEndBytes(m_options.lineEnd, true);
            }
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
    Ending m_ending = Ending::none;
    TextReport m_report;
};

// The directions that need whole characters: from Unicode (UTF-8 or UTF-16, brought to NFC)
// and into the typed scheme. LF ends a line, with the CR before it if there is one; in UTF-16 a
// U+001A that ends the text is dropped (the bytes of the other forms come without their end mark).
Task<> ConvertByLine(ByteSource& input, ByteSink& output, const TextOptions& options,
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
    BlockReader in(input, 8);
    CodeUnits decoded;
    CodeUnits pending;          // normalised units not yet converted: the start of a line
    std::size_t pendingAt = 0;  // the index of pending[0] in the whole of the normalised text
    CodeUnits normal;
    for (bool last = false; !last;) {
        while (!in.Read()) {
            co_await MoreInput{};
        }
        last = in.last();
        in.Consumed(
            decoder.Decode(std::string_view(in.data(), in.size()), last, decoded, &damagedDecoded));
        report.linesNotUtf8 = decoder.damagedLines();
        report.utf16 = decoder.utf16();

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

        if (last && decoder.utf16() && !pending.empty() && pending.back() == kEndOfInput) {
            pending.pop_back();
        }
        std::size_t start = 0;
        for (std::size_t at = 0; at < pending.size(); ++at) {
            if (pending[at] == U'\n') {
                std::size_t end = at;
                if (end > start && pending[end - 1] == U'\r') {
                    --end;
                }
                lines.ConvertLine(
                    CodeUnitsView(pending).substr(start, end - start), pendingAt + start,
                    end < at ? LineConverter::Ending::crlf : LineConverter::Ending::lf);
                start = at + 1;
            }
        }
        pending.erase(0, start);
        pendingAt += start;
        if (last) {
            if (!pending.empty()) {
                lines.ConvertLine(pending, pendingAt, LineConverter::Ending::none);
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
    report.leftInRoman = found.leftInRoman;
    report.linesNotUtf8 = decoder.damagedLines();
}

// The input up to its first 0x1A, where the Windows program stops reading typed text; the rest is
// read only to be counted, so that the user can be told what was not converted.
class UpToEndMark : public ByteSource {
  public:
    explicit UpToEndMark(ByteSource& source) : m_source(source) {}

    std::size_t Read(std::span<char> buffer) override {
        if (m_stopped) {
            return 0;
        }
        const std::size_t count = m_source.Read(buffer);
        if (count == kNotYet) {
            return kNotYet;
        }
        const void* const stop = std::memchr(buffer.data(), kEndOfInput, count);
        const std::size_t kept =
            stop ? static_cast<std::size_t>(static_cast<const char*>(stop) - buffer.data()) : count;
        m_lines += CountLineEnds(buffer.data(), kept);
        if (kept < count) {
            m_stopped = true;
            m_after = count - kept - 1;
        }
        return kept;
    }

    // Once the conversion is done: reads the rest of the input and tells where it stopped.
    Task<> Finish(TextReport& report) {
        if (!m_stopped) {
            co_return;
        }
        std::vector<char> rest(kBlockSize);
        for (std::size_t read; (read = m_source.Read(rest)) != 0;) {
            if (read == kNotYet) {
                co_await MoreInput{};
            } else {
                m_after += read;
            }
        }
        report.stopLine = m_lines + 1;
        report.bytesNotConverted = m_after;
    }

  private:
    ByteSource& m_source;
    bool m_stopped = false;
    std::size_t m_lines = 0;  // LFs before the stop
    std::uint64_t m_after = 0;
};

// The input without a 0x1A that is its last byte: one is held back until what follows shows
// whether it ends the input.
class WithoutEndMark : public ByteSource {
  public:
    explicit WithoutEndMark(ByteSource& source) : m_source(source) {}

    std::size_t Read(std::span<char> buffer) override {
        while (!buffer.empty()) {
            std::size_t count = 0;
            if (m_held) {
                buffer[0] = *m_held;
                m_held.reset();
                count = 1;
            }
            if (m_ended) {
                // nothing more to read
            } else if (count < buffer.size()) {
                const std::size_t read = m_source.Read(buffer.subspan(count));
                if (read == kNotYet) {
                    // Whether a 0x1A given back is the last byte is not known yet either.
                    if (count > 0 && buffer[0] == kEndOfInput) {
                        m_held = kEndOfInput;
                        return kNotYet;
                    }
                    return count > 0 ? count : kNotYet;
                }
                m_ended = read == 0;
                count += read;
            } else if (buffer[0] == kEndOfInput) {
                // No room beside a held 0x1A: one byte more tells whether it is the last.
                char next;
                const std::size_t read = m_source.Read(std::span(&next, 1));
                if (read == kNotYet) {
                    m_held = kEndOfInput;
                    return kNotYet;
                }
                if (read == 1) {
                    m_held = next;
                } else {
                    m_ended = true;
                }
            }
            if (count > 0 && buffer[count - 1] == kEndOfInput && !m_held) {
                --count;
                if (!m_ended) {
                    m_held = kEndOfInput;
                }
            }
            if (count > 0 || (m_ended && !m_held)) {
                return count;
            }
        }
        return 0;
    }

  private:
    ByteSource& m_source;
    std::optional<char> m_held;  // read, not yet given
    bool m_ended = false;        // the source has given its last byte
};

// The conversion by blocks, for the text without its end mark.
Task<> ConvertByBlock(ByteSource& source, ByteSink& sink, const TextOptions& options,
                      TextEvents& events, TextReport& report) {
    const bool script = options.from->IsScript() || options.to->IsScript();
    if (script && !ScriptStreamHandles(*options.from, *options.to)) {
        co_await ConvertByLine(source, sink, options, events, report);  // through Roman Unicode
    } else if (StreamConverter::Handles(*options.from, *options.to)) {
        co_await ConvertStream(source, sink, options, report);
    } else if (script) {
        co_await ConvertScriptStream({}, source, sink, options, report);
    } else if (options.from->IsFont() || options.from->kind == SchemeKind::unicode) {
        co_await ConvertLetterStream(source, sink, options, events, report);
    } else {
        co_await ConvertByLine(source, sink, options, events, report);
    }
}

using Conversion = Task<> (*)(ByteSource&, ByteSink&, const TextOptions&, TextEvents&, TextReport&);

// Where the text ends, the same for each way of converting it.
Task<> ConvertToItsEnd(Conversion convert, ByteSource& source, ByteSink& sink,
                       const TextOptions& options, TextEvents& events, TextReport& report) {
    if (options.from->kind == SchemeKind::typed && options.to->IsFont()) {
        UpToEndMark text(source);
        co_await convert(text, sink, options, events, report);
        co_await text.Finish(report);
        co_return;
    }
    // A byte order mark tells UTF-16, which is read by line, its end mark a character (typed
    // text too where the script stream would take it, which reads UTF-8 only). Only as many
    // bytes are waited for as may still be one: a pipe's first line goes on at once.
    char start[2];
    std::size_t known = 0;
    const auto mayBeMark = [&start, &known] {
        const std::string_view seen(start, known);
        return std::string_view("\xFF\xFE").starts_with(seen) ||
               std::string_view("\xFE\xFF").starts_with(seen);
    };
    const bool looked = options.from->IsUnicodeText() ||
                        (options.from->kind == SchemeKind::typed && options.to->IsScript());
    while (looked && known < sizeof start && mayBeMark()) {
        const std::size_t read = co_await ReadStart(source, std::span(start).subspan(known, 1));
        if (read == 0) {
            break;
        }
        known += read;
    }
    const std::string_view first(start, known);
    ReadAgain again(first, source);
    if (first.starts_with("\xFF\xFE") || first.starts_with("\xFE\xFF")) {
        co_await ConvertByLine(again, sink, options, events, report);
        co_return;
    }
    WithoutEndMark text(again);
    co_await convert(text, sink, options, events, report);
}

}  // namespace

Task<std::size_t> ReadStart(ByteSource& source, std::span<char> start) {
    std::size_t known = 0;
    while (known < start.size()) {
        const std::size_t read = source.Read(start.subspan(known));
        if (read == 0) {
            break;
        }
        if (read == ByteSource::kNotYet) {
            co_await MoreInput{};
        } else {
            known += read;
        }
    }
    co_return known;
}

std::size_t ReadAgain::Read(std::span<char> buffer) {
    if (m_start.empty()) {
        return m_restEnded ? 0 : m_rest.Read(buffer);
    }
    const std::size_t count = std::min(buffer.size(), m_start.size());
    std::copy_n(m_start.data(), count, buffer.data());
    m_start.remove_prefix(count);
    return count;
}

Task<> ConvertFedTextByBlock(ByteSource& source, ByteSink& sink, const TextOptions& options,
                             TextEvents& events, TextReport& report) {
    TextOptions resolved = options;
    resolved.lineEnd = LineEndFor(*options.from, *options.to, options.lineEnd);
    co_await ConvertToItsEnd(ConvertByBlock, source, sink, resolved, events, report);
}

void ConvertTextByBlock(ByteSource& source, ByteSink& sink, const TextOptions& options,
                        TextEvents& events, TextReport& report) {
    RunToEnd(ConvertFedTextByBlock(source, sink, options, events, report));
}

void ConvertTextByLine(ByteSource& source, ByteSink& sink, const TextOptions& options,
                       TextEvents& events, TextReport& report) {
    TextOptions resolved = options;
    resolved.lineEnd = LineEndFor(*options.from, *options.to, options.lineEnd);
    RunToEnd(ConvertToItsEnd(ConvertByLine, source, sink, resolved, events, report));
}

}  // namespace akkharin
