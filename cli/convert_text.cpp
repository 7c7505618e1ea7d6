#include "convert_text.h"

#include <algorithm>
#include <cstdio>

#include "cli_error.h"
#include "unicode_text.h"

namespace akkharin::cli {

namespace {

std::string Place(const InputFile& input, std::size_t line, std::size_t column) {
    return input.name() + ":" + std::to_string(line) + ":" + std::to_string(column);
}

[[noreturn]] void CannotShow(const InputFile& input, const Options& options, std::size_t line,
                             std::size_t column, const std::string& what) {
    throw CliError(CannotWriteMessage(Place(input, line, column), what, *options.to));
}

[[noreturn]] void CannotShow(const InputFile& input, const Options& options, std::size_t line,
                             std::size_t column, char32_t unit) {
    CannotShow(input, options, line, column, DescribeUnit(*options.from, options.conversion, unit));
}

std::string Hex(std::uint32_t value, int digits) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%0*X", digits, static_cast<unsigned>(value));
    return text;
}

// What damaged input was read as, named as the input holds it.
std::string DescribeDamage(const DamagedUnit& damage) {
    switch (damage.kind) {
        case DamagedUnit::notUtf8:
            return "byte " + Hex(damage.what, 2) + " (not UTF-8, read as Windows-1252 " +
                   CodePoint(Windows1252ToUnicode(static_cast<unsigned char>(damage.what))) + ")";
        case DamagedUnit::loneSurrogate:
            return "UTF-16 unit " + Hex(damage.what, 4) + " (a lone surrogate, read as U+FFFD)";
        case DamagedUnit::halfUnit:
            break;
    }
    return "byte " + Hex(damage.what, 2) + " (half a UTF-16 unit at the end, read as U+FFFD)";
}

// The converter's input and output are the command's files.
class InputSource : public ByteSource {
  public:
    explicit InputSource(InputFile& file) : m_file(file) {}
    std::size_t Read(std::span<char> buffer) override { return m_file.Read(buffer); }

  private:
    InputFile& m_file;
};

class OutputSink : public ByteSink {
  public:
    explicit OutputSink(OutputFile& file) : m_file(file) {}
    void Write(std::string_view bytes) override { m_file.Write(bytes); }

  private:
    OutputFile& m_file;
};

// The first places written ambiguously are told one by one, the rest counted at the end.
class Warnings : public TextEvents {
  public:
    Warnings(const InputFile& input, const Options& options) : m_input(input), m_options(options) {}

    void Ambiguous(TextPlace place, char32_t character, std::size_t number) override {
        if (number <= kMostWarningsShown) {
            Complain(
                AmbiguousMessage(Place(m_input, place.line, place.column),
                                 DescribeLetter(*m_options.from, m_options.conversion, character)));
        }
    }

  private:
    const InputFile& m_input;
    const Options& m_options;
};

void SayDamage(const InputFile& input, const TextReport& report) {
    if (report.linesNotUtf8 > 0) {
        Complain(input.name() + ": " + std::to_string(report.linesNotUtf8) +
                 (report.linesNotUtf8 == 1 ? " line holds" : " lines hold") +
                 (report.utf16 ? " damaged UTF-16 (a lone surrogate, or half a unit at the end); "
                                 "it was read as U+FFFD"
                               : " bytes that are not UTF-8; they were read as Windows-1252"));
    }
}

}  // namespace

TextReport ConvertText(InputFile& input, OutputFile& output, const Options& options) {
    TextReport report;
    InputSource source(input);
    OutputSink sink(output);
    Warnings warnings(input, options);
    try {
        try {
            akkharin::ConvertText(source, sink,
                                  {options.from, options.to, options.lineEnd, options.conversion},
                                  warnings, report);
        } catch (const UnshowableCharacter& unshowable) {
            if (unshowable.damage) {
                CannotShow(input, options, unshowable.place.line, unshowable.place.column,
                           DescribeDamage(*unshowable.damage));
            }
            CannotShow(input, options, unshowable.place.line, unshowable.place.column,
                       unshowable.character);
        }
    } catch (...) {
        SayDamage(input, report);  // what was read so far, before the failure is told
        throw;
    }
    SayDamage(input, report);
    if (report.replaced > 0) {
        Complain(ReplacedMessage(input.name(), report.replaced, *options.to));
    }
    if (report.ambiguous > kMostWarningsShown) {
        Complain(MoreAmbiguousMessage(input.name(), report.ambiguous));
    }
    return report;
}

}  // namespace akkharin::cli
