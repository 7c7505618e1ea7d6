// The browser build's normalisation (utf8proc_unicode.cpp) against the native build's (ICU), over
// every code point: the web build compiles only the former, so this is where the two meet. The
// utf8proc one is compiled here in a namespace of its own (see CMakeLists.txt).

#include <gtest/gtest.h>

#include <string>

#include "normalization.h"

namespace akkharin::utf8proc_normalization {
void AppendNfc(std::u32string_view text, std::u32string& out);
bool HasBoundaryBefore(char32_t c);
bool AppendCanonicalDecomposition(char32_t c, std::u32string& out);
std::uint8_t CombiningClass(char32_t c);
}  // namespace akkharin::utf8proc_normalization

namespace {

using namespace akkharin;
namespace icu = akkharin::normalization;
namespace web = akkharin::utf8proc_normalization;

constexpr bool IsSurrogate(char32_t c) {
    return c >= 0xD800 && c <= 0xDFFF;
}

TEST(Utf8procUnicode, AnswersAsIcuForEveryCodePoint) {
    int differences = 0;
    for (char32_t c = 0; c <= 0x10FFFF && differences < 10; ++c) {
        if (IsSurrogate(c)) {
            continue;
        }
        const auto where = ::testing::Message() << "U+" << std::hex << static_cast<unsigned>(c);
        std::u32string icuDecomposition;
        std::u32string webDecomposition;
        const bool icuHas = icu::AppendCanonicalDecomposition(c, icuDecomposition);
        const bool webHas = web::AppendCanonicalDecomposition(c, webDecomposition);
        // NFC of the character after a letter and before marks, which it may join or block.
        const std::u32string text = {U'A', c, 0x0323, 0x0301};
        std::u32string icuNfc;
        std::u32string webNfc;
        icu::AppendNfc(text, icuNfc);
        web::AppendNfc(text, webNfc);
        const bool same = icu::CombiningClass(c) == web::CombiningClass(c) &&
                          icu::HasBoundaryBefore(c) == web::HasBoundaryBefore(c) &&
                          icuHas == webHas && icuDecomposition == webDecomposition &&
                          icuNfc == webNfc;
        EXPECT_TRUE(same) << where;
        differences += same ? 0 : 1;
    }
}

TEST(Utf8procUnicode, OrdersAndComposesLongerTextAsIcu) {
    // Marks out of order, a Hangul syllable built from its letters, a singleton and an exclusion.
    const std::u32string text = {U'a',   0x0301, 0x0323, 0x0304, U'n',   0x0307, 0x0323, 0x1100,
                                 0x1161, 0x11A8, 0x0958, 0x212B, 0x0374, U'e',   0x0302, 0x0301};
    std::u32string icuNfc;
    std::u32string webNfc;
    icu::AppendNfc(text, icuNfc);
    web::AppendNfc(text, webNfc);
    EXPECT_EQ(icuNfc, webNfc);
}

}  // namespace
