#include "convert_text.h"

#include <algorithm>
#include <vector>

#include "cli_error.h"
#include "stream_converter.h"
#include "text_converter.h"
#include "unicode_text.h"

namespace akkharin::cli {

namespace {

// Measured: 64 KiB blocks, with their output, stay in the processor's cache; 16 and 32 KiB cost
// more system calls, 128 KiB and more miss the cache (a quarter slower on the benchmark).
constexpr std::size_t kBlockSize = 64 * 1024;
// A line longer than this is converted in pieces, cut where no pattern can span the cut.
constexpr std::size_t kLongestPiece = 64 * 1024;
constexpr std::size_t kMostWarningsShown = 20;

std::string Place(const InputFile& input, std::size_t line, std::size_t column) {
    return input.name() + ":" + std::to_string(line) + ":" + std::to_string(column);
}

[[noreturn]] void CannotShow(const InputFile& input, const Options& options, std::size_t line,
                             std::size_t column, char32_t unit) {
    throw CliError(Place(input, line, column) + ": " +
                   DescribeUnit(*options.from, options.conversion, unit) +
                   " cannot be written in " + std::string(options.to->displayName) +
                   " (--replace-unknown writes '?')");
}

TextReport ConvertStream(InputFile& input, OutputFile& output, const Options& options) {
    StreamConverter converter(*options.from, *options.to, {options.lineEnd, options.conversion});
    std::vector<char> in(StreamConverter::kMaxCarry + kBlockSize);
    std::vector<char> out(StreamConverter::MaxOutput(in.size()));
    std::size_t carried = 0;
    std::size_t problemsSeen = 0;
    while (!converter.finished()) {
        const std::size_t read = input.Read(std::span(in).subspan(carried, kBlockSize));
        const std::size_t size = carried + read;
        std::size_t written = 0;
        const std::size_t taken =
            converter.Convert(in.data(), size, read == 0, out.data(), &written);
        const auto& problems = converter.problems();
        if (!options.conversion.replaceUnknown && !problems.empty()) {
            CannotShow(input, options, problems[0].line, problems[0].column, problems[0].character);
        }
        problemsSeen = problems.size();
        output.Write(std::string_view(out.data(), written));
        carried = size - taken;
        std::copy(in.begin() + static_cast<std::ptrdiff_t>(taken),
                  in.begin() + static_cast<std::ptrdiff_t>(size), in.begin());
    }
    return {converter.linesNotUtf8(), problemsSeen, 0};
}

bool CanEndAPiece(char32_t unit) {
    // No pattern holds it, so no pattern, and no look past a pattern, spans a cut after it.
    return unit == U' ' || unit == U'\t' || unit == U',' || unit == U';' || unit == U'-' ||
           unit >= 0x80;
}

class LineConverter {
  public:
    LineConverter(InputFile& input, OutputFile& output, const Options& options)
        : m_input(input),
          m_output(output),
          m_options(options),
          m_converter(*options.from, *options.to, options.conversion) {}

    // Converts units, a line or the first piece of a long one, and writes the result.
    void Convert(CodeUnitsView units, bool lineEnds) {
        m_converted.clear();
        m_problems.clear();
        m_converter.ConvertLine(units, m_converted, nullptr, m_problems);
        for (const ConversionProblem& problem : m_problems) {
            const std::size_t column = m_column + problem.column;
            if (problem.kind == ConversionProblem::unknown) {
                if (!m_options.conversion.replaceUnknown) {
                    CannotShow(m_input, m_options, m_line, column, problem.character);
                }
                ++m_report.replaced;
            } else if (++m_report.ambiguous <= kMostWarningsShown) {
                Complain(Place(m_input, m_line, column) + ": " + CodePoint(problem.character) +
                         " is written as typed text that reads back differently");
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
        if (lineEnds) {
            m_bytes += m_options.lineEnd == LineEnd::crlf ? "\r\n" : "\n";
            ++m_line;
            m_column = 0;
        } else {
            m_column += units.size();
        }
        m_output.Write(m_bytes);
    }

    TextReport& report() { return m_report; }

  private:
    InputFile& m_input;
    OutputFile& m_output;
    const Options& m_options;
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
TextReport ConvertByLine(InputFile& input, OutputFile& output, const Options& options) {
    const bool fromUnicode = options.from->kind == SchemeKind::unicode;
    InputDecoder decoder(options.from->IsFont(), fromUnicode);
    const NfcNormalizer nfc;
    LineConverter lines(input, output, options);
    std::vector<char> in(kBlockSize + 8);
    std::size_t carried = 0;
    CodeUnits decoded;
    CodeUnits pending;  // normalised units not yet converted: the start of a line
    bool ended = false;
    while (!ended) {
        const std::size_t read = input.Read(std::span(in).subspan(carried, kBlockSize));
        const bool last = read == 0;
        const std::size_t size = carried + read;
        const std::size_t taken = decoder.Decode(std::string_view(in.data(), size), last, decoded);
        carried = size - taken;
        std::copy(in.begin() + static_cast<std::ptrdiff_t>(taken),
                  in.begin() + static_cast<std::ptrdiff_t>(size), in.begin());

        std::size_t normalised = decoded.size();
        if (fromUnicode) {
            CodeUnits normal;
            normalised = nfc.Normalize(decoded, last, normal);
            decoded.erase(0, normalised);
            pending += normal;
        } else {
            pending += decoded;
            decoded.clear();
        }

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
                lines.Convert(CodeUnitsView(pending).substr(start, end - start), true);
                start = at + 1;
            }
        }
        pending.erase(0, start);
        if (ended || last) {
            if (!pending.empty()) {
                lines.Convert(pending, true);
            }
            break;
        }
        // A long line goes in pieces, keeping the end that a cut could split.
        while (pending.size() > kLongestPiece) {
            std::size_t cut = pending.size() - 1;
            while (cut > 0 && !CanEndAPiece(pending[cut - 1])) {
                --cut;
            }
            if (cut == 0) {
                cut = pending.size() - 2;  // nothing in it can end a piece: cut all the same
            }
            lines.Convert(CodeUnitsView(pending).substr(0, cut), false);
            pending.erase(0, cut);
        }
    }
    TextReport report = lines.report();
    report.linesNotUtf8 = decoder.linesNotUtf8();
    return report;
}

}  // namespace

TextReport ConvertText(InputFile& input, OutputFile& output, const Options& options) {
    TextReport report = StreamConverter::Handles(*options.from, *options.to)
                            ? ConvertStream(input, output, options)
                            : ConvertByLine(input, output, options);
    if (report.linesNotUtf8 > 0) {
        Complain(input.name() + ": " + std::to_string(report.linesNotUtf8) +
                 (report.linesNotUtf8 == 1 ? " line holds" : " lines hold") +
                 " bytes that are not UTF-8; they were read as Windows-1252");
    }
    if (report.replaced > 0) {
        Complain(input.name() + ": replaced " + std::to_string(report.replaced) +
                 (report.replaced == 1 ? " character" : " characters") + " that " +
                 std::string(options.to->displayName) + " cannot show with '?'");
    }
    if (report.ambiguous > kMostWarningsShown) {
        Complain(input.name() + ": " + std::to_string(report.ambiguous - kMostWarningsShown) +
                 " more places written ambiguously");
    }
    return report;
}

}  // namespace akkharin::cli
