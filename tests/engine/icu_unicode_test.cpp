// The core reads UTF-8 and Windows-1252 with code of its own; ICU, which read them before, is the
// reference it must agree with on every byte sequence.

#include <gtest/gtest.h>
#include <unicode/ucnv.h>
#include <unicode/utf8.h>

#include <array>
#include <map>
#include <string>

#include "unicode_text.h"

namespace akkharin {
namespace {

// What the decoder gave before it was our own: ICU's U8_NEXT, cut short when the bytes so far
// are a valid beginning that runs into the end.
int IcuDecodeUtf8At(std::string_view text, std::size_t at, char32_t* character) {
    const auto* const bytes = reinterpret_cast<const uint8_t*>(text.data());
    const auto length = static_cast<int32_t>(text.size());
    auto index = static_cast<int32_t>(at);
    UChar32 c = 0;
    U8_NEXT(bytes, index, length, c);
    if (c >= 0) {
        *character = static_cast<char32_t>(c);
        return index - static_cast<int32_t>(at);
    }
    if (index == length && U8_IS_LEAD(bytes[at]) &&
        length - static_cast<int32_t>(at) < U8_COUNT_TRAIL_BYTES(bytes[at]) + 1) {
        return -1;
    }
    return 0;
}

void ExpectSameDecoding(const std::string& text) {
    char32_t ours = 0;
    char32_t icus = 0;
    const int length = DecodeUtf8At(text, 0, &ours);
    const int icuLength = IcuDecodeUtf8At(text, 0, &icus);
    ASSERT_EQ(length, icuLength) << testing::PrintToString(text);
    if (length > 0) {
        ASSERT_EQ(ours, icus) << testing::PrintToString(text);
    }
}

// Every sequence of one to three bytes, and every four-byte one after the first bytes that can
// start one (and their neighbours) with each kind of last byte, whole and cut short.
TEST(Utf8, DecodesEveryByteSequenceAsIcuDoes) {
    std::string text;
    for (unsigned a = 0; a < 256; ++a) {
        ExpectSameDecoding(std::string(1, static_cast<char>(a)));
        for (unsigned b = 0; b < 256; ++b) {
            text = {static_cast<char>(a), static_cast<char>(b)};
            ExpectSameDecoding(text);
            for (unsigned c = 0; c < 256; ++c) {
                text.resize(2);
                text.push_back(static_cast<char>(c));
                ExpectSameDecoding(text);
                if (a >= 0xEF && a <= 0xF5) {
                    for (const unsigned d : {0x00u, 0x7Fu, 0x80u, 0xBFu, 0xC0u, 0xFFu}) {
                        text.resize(3);
                        text.push_back(static_cast<char>(d));
                        ExpectSameDecoding(text);
                    }
                }
            }
        }
    }
}

TEST(Utf8, WritesEveryCodePointAsIcuDoes) {
    for (char32_t c = 0; c <= 0x10FFFF; ++c) {
        std::string ours;
        AppendUtf8(ours, c);
        char icus[U8_MAX_LENGTH];
        int32_t length = 0;
        U8_APPEND_UNSAFE(icus, length, static_cast<UChar32>(c));
        ASSERT_EQ(ours, std::string(icus, static_cast<std::size_t>(length)))
            << std::hex << static_cast<unsigned>(c);
    }
}

// ICU's windows-1252 converter, each byte that it leaves undefined taken as the code point of
// its own value, as the program took them.
std::array<char32_t, 256> IcuWindows1252() {
    std::array<char32_t, 256> table{};
    UErrorCode status = U_ZERO_ERROR;
    UConverter* const converter = ucnv_open("windows-1252", &status);
    EXPECT_TRUE(U_SUCCESS(status));
    ucnv_setToUCallBack(converter, UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
    for (unsigned byte = 0; byte < 256; ++byte) {
        const char source = static_cast<char>(byte);
        UChar target[4];
        status = U_ZERO_ERROR;
        const int32_t length = ucnv_toUChars(converter, target, 4, &source, 1, &status);
        table[byte] = U_SUCCESS(status) && length == 1 ? target[0] : byte;
    }
    ucnv_close(converter);
    return table;
}

TEST(Windows1252, ReadsAndWritesEveryByteAsIcuDoes) {
    const std::array<char32_t, 256> icu = IcuWindows1252();
    std::map<char32_t, int> byteOf;
    for (unsigned byte = 0; byte < 256; ++byte) {
        EXPECT_EQ(Windows1252ToUnicode(static_cast<unsigned char>(byte)), icu[byte]) << byte;
        byteOf.emplace(icu[byte], static_cast<int>(byte));
    }
    for (char32_t c = 0; c <= 0x10FFFF; ++c) {
        const auto found = byteOf.find(c);
        ASSERT_EQ(UnicodeToWindows1252(c), found == byteOf.end() ? -1 : found->second)
            << std::hex << static_cast<unsigned>(c);
    }
}

}  // namespace
}  // namespace akkharin
