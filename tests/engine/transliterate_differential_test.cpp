/*
 * Runs TransliterateLine and ReplaceAll on seeded random bytes and compares each result with that
 * of a naive model, which works on its own copy of the same input. RandomText supplies the input
 * for both tests; its engine carries state from call to call, so a draw that is added, dropped or
 * moved changes the cases that come after it. Both outer loops end once five failures have been
 * counted, and each failure prints its bytes in hex so that control bytes stay readable.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <iomanip>
#include <random>
#include <sstream>
#include <string>
#include <string_view>

#include "naive_transliterate.h"
#include "schemes/target_font.h"
#include "lines/transliterate.h"

namespace akkharin {
namespace {

using namespace std::string_view_literals;

constexpr std::uint32_t kSeed = 20240611;
constexpr int kLines = 20000;

// Every byte a pattern uses, a few that none does, and the bytes that trip up C-string and
// signed-char code.
constexpr std::string_view kAlphabet = "aAiIuU.~\"tTnNdDlLmM x\r\0\x84\xE0\xFF"sv;

std::string Hex(std::string_view bytes) {
    std::ostringstream out;
    for (const char c : bytes) {
        // The inner cast keeps the sign out: 0xE0 in a signed char would otherwise widen and print
        // as ffffffe0. The width holds for one value only, so it is set again for each byte.
        out << std::hex << std::setw(2) << std::setfill('0')
            << static_cast<unsigned>(static_cast<unsigned char>(c)) << ' ';
    }
    return out.str();
}

class RandomText {
  public:
    explicit RandomText(std::uint32_t seed) : m_engine(seed) {}

    std::string Line() {
        // One line in fifty is long, so that long runs and far-off patterns are seen too.
        const std::size_t length = Pick(50) == 0 ? 200 + Pick(4000) : Pick(65);
        return Text(length, kAlphabet);
    }

    std::string Text(std::size_t length, std::string_view alphabet) {
        std::string text;
        for (std::size_t i = 0; i < length; ++i) {
            text.push_back(alphabet[Pick(alphabet.size())]);
        }
        return text;
    }

    // Gives 0 to bound - 1, both included. A bound of 0 would wrap round to the largest size_t, so
    // callers must pass at least 1.
    std::size_t Pick(std::size_t bound) {
        return std::uniform_int_distribution<std::size_t>(0, bound - 1)(m_engine);
    }

  private:
    std::mt19937 m_engine;
};

TEST(TransliterateLineDifferential, AgreesWithTheRowByRowModel) {
    RandomText random(kSeed);
    int failures = 0;
    for (int i = 0; i < kLines && failures < 5; ++i) {
        const std::string input = random.Line();
        // This loop is not cut short, so one line that fails under several codes can take the
        // count past five.
        for (const TargetFont font : {0, 1, 2, 3, 4, 5, 6, -1}) {
            std::string expected = input;
            test::NaiveTransliterateLine(font, expected);
            std::string actual = input;
            TransliterateLine(font, actual);
            if (actual != expected) {
                ++failures;
                ADD_FAILURE() << "seed " << kSeed << " line " << i << " code " << font
                              << "\n  input:    " << Hex(input) << "\n  expected: " << Hex(expected)
                              << "\n  actual:   " << Hex(actual);
            }
        }
    }
}

// Patterns and replacements of any length, so the paths that the font tables never take (longer
// replacements, three-byte patterns) are held to the same rule.
TEST(ReplaceAllDifferential, AgreesWithThePlainModel) {
    constexpr std::string_view kSmallAlphabet = "ab.\0\xE0"sv;
    RandomText random(kSeed);
    int failures = 0;
    for (int i = 0; i < kLines && failures < 5; ++i) {
        const std::string text = random.Text(random.Pick(40), kSmallAlphabet);
        // Lengths run from 0 to 3, so about a quarter of the patterns are empty; on those too
        // ReplaceAll must return and agree with the model.
        const std::string pattern = random.Text(random.Pick(4), kSmallAlphabet);
        const std::string replacement = random.Text(random.Pick(5), kSmallAlphabet);
        std::string expected = text;
        test::NaiveReplaceAll(expected, pattern, replacement);
        std::string actual = text;
        ReplaceAll(actual, pattern, replacement);
        if (actual != expected) {
            ++failures;
            ADD_FAILURE() << "seed " << kSeed << " case " << i << "\n  text:        " << Hex(text)
                          << "\n  pattern:     " << Hex(pattern)
                          << "\n  replacement: " << Hex(replacement)
                          << "\n  expected:    " << Hex(expected)
                          << "\n  actual:      " << Hex(actual);
        }
    }
}

}  // namespace
}  // namespace akkharin
