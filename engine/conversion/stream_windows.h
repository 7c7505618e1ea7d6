#pragma once

// The plain windows of StreamConverter: sixteen bytes at a time with SSE2 (every x86-64, and the
// browser's SIMD128), thirty-two with AVX2, in a file of its own built for it and chosen at run
// time. The loop itself is in stream_windows_body.h.

#include <cstddef>
#include <cstdint>

namespace akkharin::stream_windows {

// What a candidate position of a plain window becomes: up to three bytes, and how many bytes of
// input it takes. A slow entry (a byte the target cannot show) ends the plain windows there.
struct Fast {
    char bytes[3];
    std::uint8_t meta;  // kLength bits: bytes written; kTakesTwo; kSlow
};
constexpr std::uint8_t kLength = 3;
constexpr std::uint8_t kTakesTwo = 4;
constexpr std::uint8_t kSlow = 0x80;

struct Plain {
    const Fast* fast;  // by pair of bytes (typed scheme) or by byte (a font)
    bool pairs;
    bool rewritesLines;  // false: line ends are copied as they were read
    bool crlf;
    bool asciiOnly;  // a window with a byte of 0x80 or more is not plain
    // Font to font, where every byte becomes one byte: what each byte of 0x80 or more becomes, by
    // byte - 0x80, or slowByte for a byte the target lacks (no byte that the target has becomes
    // slowByte). With byte shuffles, a plain window is then mapped whole; null otherwise.
    const std::uint8_t* high = nullptr;
    bool mayLack = true;  // a font: some byte has a slow entry
    std::uint8_t slowByte = 0;
};

// Converts the plain windows from at, while a window and the next fit before end, and stops at
// the first that is not plain (or at a slow entry), at a position where a step may start; at
// must be past the first byte of the run. Returns the new end of out.
using PlainWindows = char* (*)(const Plain& plain, const char* in, std::size_t& at, std::size_t end,
                               char* out);

char* PlainWindowsSse2(const Plain& plain, const char* in, std::size_t& at, std::size_t end,
                       char* out);
char* PlainWindowsAvx2(const Plain& plain, const char* in, std::size_t& at, std::size_t end,
                       char* out);

}  // namespace akkharin::stream_windows
