// libFuzzer target: the first byte picks the font code, the rest is the line. Any difference from
// the plain row-by-row model aborts.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "naive_transliterate.h"
#include "lines/transliterate.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    // Codes -1 to 6: every font and the codes on either side that name none.
    const akkharin::TargetFont font = static_cast<akkharin::TargetFont>(data[0] % 8) - 1;
    const std::string input(reinterpret_cast<const char*>(data + 1), size - 1);

    std::string expected = input;
    akkharin::test::NaiveTransliterateLine(font, expected);
    std::string actual = input;
    akkharin::TransliterateLine(font, actual);
    if (actual != expected) {
        std::abort();
    }
    // Also hold ReplaceAll alone to the model, with a pattern and replacement taken from the line.
    if (input.size() >= 4) {
        const std::size_t patternLength = static_cast<unsigned char>(input[0]) % 4;
        const std::size_t replacementLength = static_cast<unsigned char>(input[1]) % 5;
        const std::string rest = input.substr(2);
        const std::string pattern = rest.substr(0, patternLength);
        const std::string replacement = rest.substr(0, replacementLength);
        std::string naive = rest;
        akkharin::test::NaiveReplaceAll(naive, pattern, replacement);
        std::string fast = rest;
        akkharin::ReplaceAll(fast, pattern, replacement);
        if (fast != naive) {
            std::abort();
        }
    }
    return 0;
}
