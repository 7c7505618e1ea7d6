// libFuzzer target: the first byte picks the direction and options, the second how much each read
// gives, the rest is the text. Any difference between the conversion by block (ConvertTextByBlock)
// and the conversion by line (ConvertTextByLine) in output, report, places told or failure aborts,
// in every direction but typed text into a font, which the Windows program's model holds.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "text/convert_text.h"

namespace {

using namespace akkharin;

struct Outcome : ByteSink, TextEvents {
    void Write(std::string_view bytes) override { output += bytes; }
    void Ambiguous(TextPlace place, char32_t character, std::size_t number) override {
        told.emplace_back(place.line, place.column, character, number);
    }
    std::string output;
    std::vector<std::tuple<std::size_t, std::size_t, char32_t, std::size_t>> told;
    TextReport report;
    std::optional<std::tuple<std::size_t, std::size_t, char32_t, bool>> failure;
};

template <typename Convert>
Outcome Run(Convert convert, std::string_view input, std::size_t step, const TextOptions& options) {
    MemorySource source(input, step);
    Outcome outcome;
    try {
        convert(source, outcome, options, outcome, outcome.report);
    } catch (const UnshowableCharacter& unshowable) {
        outcome.failure = {unshowable.place.line, unshowable.place.column, unshowable.character,
                           unshowable.damage.has_value()};
        outcome.output.clear();  // what was written before depends on the blocks
    }
    return outcome;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) {
        return 0;
    }
    const auto schemes = Schemes();
    const std::uint8_t pick = data[0];
    const Scheme* from = &schemes[pick % schemes.size()];
    const Scheme* to = &schemes[(pick / schemes.size()) % schemes.size()];
    const TextOptions options{
        from,
        to,
        std::array{LineEnd::asRead, LineEnd::lf, LineEnd::crlf, LineEnd::asRead}[(pick >> 6) & 3],
        {(data[1] & 0x80) ? NiggahitaForm::dotAbove : NiggahitaForm::dotBelow, (pick & 0x80) != 0}};
    const std::size_t step = 1 + (data[1] & 0x7F) * 37;
    const std::string_view input(reinterpret_cast<const char*>(data + 2), size - 2);
    // Typed text into a font keeps its other bytes as they are, as the Windows program does, where
    // reading it by character takes them as UTF-8.
    if (from->kind == SchemeKind::typed && to->IsFont()) {
        return 0;
    }

    const Outcome byBlock = Run(ConvertTextByBlock, input, step, options);
    const Outcome byLine = Run(ConvertTextByLine, input, input.size() + 1, options);
    // After a failure the damaged lines told are those read so far.
    const bool countsComparable = !byBlock.failure;
    if (byBlock.output != byLine.output || byBlock.told != byLine.told ||
        byBlock.failure != byLine.failure || byBlock.report.replaced != byLine.report.replaced ||
        byBlock.report.ambiguous != byLine.report.ambiguous ||
        (countsComparable && byBlock.report.linesNotUtf8 != byLine.report.linesNotUtf8)) {
        std::abort();
    }
    return 0;
}
