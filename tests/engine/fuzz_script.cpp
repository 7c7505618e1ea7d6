// libFuzzer target for Pali in the scripts: the first byte picks a script and the Sinhala joins,
// the rest is text. Read as the script's text, it must convert without fault, by block as by line;
// the Roman Pali letters of it (and what else is ASCII) written in the script must read back as
// the same letters, small.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "schemes/scheme_registry.h"
#include "scripts/script_converter.h"
#include "scripts/script_tables.h"
#include "text/convert_text.h"
#include "unicode_text.h"

namespace {

using namespace akkharin;

struct Sink : ByteSink, TextEvents {
    void Write(std::string_view bytes) override { output += bytes; }
    void Ambiguous(TextPlace, char32_t, std::size_t) override {}
    std::string output;
};

std::string Convert(bool byLine, const TextOptions& options, std::string_view input) {
    MemorySource source(input, 4093);
    Sink sink;
    TextReport report;
    (byLine ? ConvertTextByLine : ConvertTextByBlock)(source, sink, options, sink, report);
    return sink.output;
}

// The Roman Pali letters and their capitals, with what NFC leaves alone anywhere: ASCII.
bool Keep(char32_t c) {
    if (c < 0x80) {
        return true;
    }
    switch (c) {
        case 0x0101:
        case 0x0100:
        case 0x012B:
        case 0x012A:
        case 0x016B:
        case 0x016A:
        case 0x1E6D:
        case 0x1E6C:
        case 0x1E0D:
        case 0x1E0C:
        case 0x1E47:
        case 0x1E46:
        case 0x1E37:
        case 0x1E36:
        case 0x00F1:
        case 0x00D1:
        case 0x1E45:
        case 0x1E44:
        case 0x1E43:
        case 0x1E42:
        case 0x1E41:
        case 0x1E40:
            return true;
        default:
            return false;
    }
}

char32_t Small(char32_t c) {
    if (c >= U'A' && c <= U'Z' && c != U'F' && c != U'Q' && c != U'W' && c != U'X' && c != U'Z') {
        return c + 32;
    }
    switch (c) {
        case 0x0100:
        case 0x012A:
        case 0x016A:
        case 0x1E6C:
        case 0x1E0C:
        case 0x1E46:
        case 0x1E36:
        case 0x1E44:
        case 0x1E42:
            return c + 1;
        case 0x1E41:
            return 0x1E43;  // read back as the niggahita below
        case 0x1E40:
            return 0x1E43;
        case 0x00D1:
            return 0x00F1;
        default:
            return c;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) {
        return 0;
    }
    const auto scripts = ScriptSchemes();
    const Scheme& script = scripts[data[0] % scripts.size()];
    const auto joins = static_cast<SinhalaJoins>((data[0] / scripts.size()) % 4);
    const std::string_view input(reinterpret_cast<const char*>(data + 1), size - 1);

    TextOptions options{&script, &UnicodeScheme(), LineEnd::lf, {}};
    options.conversion.spelling.sinhala = joins;
    if (Convert(false, options, input) != Convert(true, options, input)) {
        std::abort();
    }

    CodePoints text;
    InputDecoder(false, false).Decode(input, true, text);
    CodePoints roman;
    CodePoints expected;
    for (const char32_t c : text) {
        if (Keep(c) && c != U'\n' && c != U'\r' && c != U'\x1A') {
            roman.push_back(c);
            // ṁ capital reads as the small niggahita like the rest of the capitals
            expected.push_back(c == 0x1E40 ? 0x1E43 : Small(c));
        }
    }
    const ScriptWriter writer(*script.script, ScriptSpelling{joins});
    const ScriptReader reader(*script.script, 0x1E43);
    CodePoints written;
    writer.Write(roman, written, nullptr);
    CodePoints normal;
    std::vector<std::uint32_t> origins;
    NfcNormalizer().NormalizeTracing(written, normal, origins);
    CodePoints back;
    reader.Read(normal, back, nullptr);
    if (back != expected) {
        std::abort();
    }
    return 0;
}
