#pragma once

// The loop of the plain windows, for each width of vector. Everything here has internal linkage,
// so that no function compiled for AVX2 can stand in for one that a processor without it runs;
// for the same reason it calls nothing outside this file.

#if defined(__AVX2__)
#include <immintrin.h>
#elif defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "conversion/stream_windows.h"

namespace akkharin::stream_windows {

namespace {

#if defined(__SSE2__)
struct Sse2 {
    using V = __m128i;
    static constexpr std::size_t kWidth = 16;
    static V Load(const char* at) { return _mm_loadu_si128(reinterpret_cast<const V*>(at)); }
    static void Store(char* at, V bytes) { _mm_storeu_si128(reinterpret_cast<V*>(at), bytes); }
    static V Equal(V bytes, char value) { return _mm_cmpeq_epi8(bytes, _mm_set1_epi8(value)); }
    static V Equal(V a, V b) { return _mm_cmpeq_epi8(a, b); }
    static V Or(V a, V b) { return _mm_or_si128(a, b); }
    static V And(V a, V b) { return _mm_and_si128(a, b); }
    static V AndNot(V a, V b) { return _mm_andnot_si128(a, b); }
    static V Set(char value) { return _mm_set1_epi8(value); }
    static std::uint32_t Mask(V bytes) {
        return static_cast<std::uint32_t>(_mm_movemask_epi8(bytes));
    }
};
#endif

#if defined(__AVX2__)
struct Avx2 {
    using V = __m256i;
    static constexpr std::size_t kWidth = 32;
    static V Load(const char* at) { return _mm256_loadu_si256(reinterpret_cast<const V*>(at)); }
    static void Store(char* at, V bytes) { _mm256_storeu_si256(reinterpret_cast<V*>(at), bytes); }
    static V Equal(V bytes, char value) {
        return _mm256_cmpeq_epi8(bytes, _mm256_set1_epi8(value));
    }
    static V Equal(V a, V b) { return _mm256_cmpeq_epi8(a, b); }
    static V Or(V a, V b) { return _mm256_or_si256(a, b); }
    static V And(V a, V b) { return _mm256_and_si256(a, b); }
    static V AndNot(V a, V b) { return _mm256_andnot_si256(a, b); }
    static V Set(char value) { return _mm256_set1_epi8(value); }
    static std::uint32_t Mask(V bytes) {
        return static_cast<std::uint32_t>(_mm256_movemask_epi8(bytes));
    }
};

// A font's bytes into another font's, a whole window at a time: bytes below 0x80 stay, the others
// are looked up in eight tables of sixteen, one for each high nibble, by the low nibble. Table n
// holds the difference of row n from row n - 1, and y - 16n (y = byte - 0x80) has its top bit
// clear exactly for the tables up to the byte's own row, so the byte's row is the exclusive or of
// the rows that pshufb does not zero. The rows of bytes below 0x80 give garbage, which the
// last blend leaves out. Windows with a line end to rewrite or a byte the target lacks are left
// to the steps, as in ConvertPlain.
inline char* MapPlain(const Plain& plain, const char* in, std::size_t& atRef, std::size_t end,
                      char* out) {
    using V = __m256i;
    constexpr std::size_t kWidth = 32;
    V rows[8];
    for (int row = 0; row < 8; ++row) {
        const __m128i own =
            _mm_loadu_si128(reinterpret_cast<const __m128i*>(plain.high + 16 * row));
        const __m128i before =
            row == 0
                ? _mm_setzero_si128()
                : _mm_loadu_si128(reinterpret_cast<const __m128i*>(plain.high + 16 * (row - 1)));
        rows[row] = _mm256_broadcastsi128_si256(_mm_xor_si128(own, before));
    }
    const bool rewritesLines = plain.rewritesLines;
    const bool crlf = plain.crlf;
    const V cr = _mm256_set1_epi8('\r');
    const V lf = _mm256_set1_epi8('\n');
    const V top = _mm256_set1_epi8(static_cast<char>(0x80));
    const V sixteen = _mm256_set1_epi8(16);
    const V slow = _mm256_set1_epi8(static_cast<char>(plain.slowByte));
    std::size_t at = atRef;
    while (at + kWidth <= end) {
        const V bytes = Avx2::Load(in + at);
        const V isLf = _mm256_cmpeq_epi8(bytes, lf);
        const V lineEnds =
            !rewritesLines ? _mm256_setzero_si256()
            : crlf ? _mm256_andnot_si256(_mm256_cmpeq_epi8(Avx2::Load(in + at - 1), cr), isLf)
                   : _mm256_or_si256(_mm256_cmpeq_epi8(bytes, cr), isLf);
        V index = _mm256_xor_si256(bytes, top);
        V mapped = _mm256_shuffle_epi8(rows[0], index);
        for (int row = 1; row < 8; ++row) {
            index = _mm256_sub_epi8(index, sixteen);
            mapped = _mm256_xor_si256(mapped, _mm256_shuffle_epi8(rows[row], index));
        }
        const V lacking = _mm256_and_si256(_mm256_cmpeq_epi8(mapped, slow), bytes);
        if (_mm256_movemask_epi8(_mm256_or_si256(lineEnds, lacking)) != 0) {
            break;
        }
        Avx2::Store(out, _mm256_blendv_epi8(bytes, mapped, bytes));
        out += kWidth;
        at += kWidth;
    }
    atRef = at;
    return out;
}
#endif

// PatternShape::MayBe, which this file must not call.
inline bool MayBe(char first, char second) {
    const bool doubledVowel =
        (first | 0x20) == second && (second == 'a' || second == 'i' || second == 'u');
    return doubledVowel || first == '.' || first == '~' || first == '"';
}

// A window is plain when it holds no line end to rewrite, no byte to check as UTF-8, and no two
// candidates side by side (a run of one vowel, a capital before its doubled vowel, which need the
// scan's order), its last candidate included: every candidate then stands alone and its table
// entry says all. The bytes between candidates are copied a whole window at a time, the bytes
// past the end written over by what comes next. Everything is read into locals first: a store
// through out may alias anything.
template <class Ops, bool kPairs, bool kAsciiOnly, bool kMayLack = true>
inline char* ConvertPlain(const Plain& plain, const char* in, std::size_t& atRef, std::size_t end,
                          char* out) {
    using V = typename Ops::V;
    constexpr std::size_t kWidth = Ops::kWidth;
    const Fast* const fast = plain.fast;
    const bool rewritesLines = plain.rewritesLines;
    const bool crlf = plain.crlf;
    const V cr = Ops::Set('\r');
    const V lf = Ops::Set('\n');
    const V a = Ops::Set('a');
    const V i = Ops::Set('i');
    const V u = Ops::Set('u');
    const V lower = Ops::Set(0x20);
    const V stop = Ops::Set('.');
    const V tilde = Ops::Set('~');
    const V quote = Ops::Set('"');
    std::size_t at = atRef;
    while (at + 2 * kWidth <= end) {
        const V first = Ops::Load(in + at);
        const V isLf = Ops::Equal(first, lf);
        const V lineEnds = !rewritesLines ? Ops::Set(0)
                           : crlf ? Ops::AndNot(Ops::Equal(Ops::Load(in + at - 1), cr), isLf)
                                  : Ops::Or(Ops::Equal(first, cr), isLf);
        std::uint32_t starts = 0;
        if constexpr (kPairs) {
            // PatternShape::MayBe at every position: a mark before any byte, or a doubled vowel
            // in either case of its first letter; the constructor holds every table to it.
            const V second = Ops::Load(in + at + 1);
            const V vowel = Ops::Or(Ops::Or(Ops::Equal(second, a), Ops::Equal(second, i)),
                                    Ops::Equal(second, u));
            const V doubled = Ops::And(Ops::Equal(Ops::Or(first, lower), second), vowel);
            const V mark = Ops::Or(Ops::Or(Ops::Equal(first, stop), Ops::Equal(first, tilde)),
                                   Ops::Equal(first, quote));
            starts = Ops::Mask(Ops::Or(doubled, mark));
            const std::uint32_t high = kAsciiOnly ? Ops::Mask(first) : 0;
            if ((Ops::Mask(lineEnds) | high | (starts & (starts >> 1))) != 0 ||
                ((starts >> (kWidth - 1)) != 0 && MayBe(in[at + kWidth], in[at + kWidth + 1]))) {
                break;
            }
        } else {
            if (Ops::Mask(lineEnds) != 0) {
                break;
            }
            starts = Ops::Mask(first);
        }
        std::size_t done = at;
        while (starts != 0) {
            const std::size_t position = at + static_cast<std::size_t>(__builtin_ctz(starts));
            starts &= starts - 1;
            Ops::Store(out, Ops::Load(in + done));
            out += position - done;
            std::size_t key = static_cast<unsigned char>(in[position]);
            if constexpr (kPairs) {
                std::uint16_t pair;
                __builtin_memcpy(&pair, in + position, sizeof pair);
                key = pair;
            }
            const Fast entry = fast[key];
            if (!kPairs && kMayLack && (entry.meta & kSlow) != 0) {
                atRef = position;
                return out;
            }
            __builtin_memcpy(out, &entry, sizeof entry);
            out += entry.meta & kLength;
            done = position + 1 + (kPairs && (entry.meta & kTakesTwo) != 0);
        }
        if (done < at + kWidth) {
            Ops::Store(out, Ops::Load(in + done));
            out += at + kWidth - done;
            done = at + kWidth;
        }
        at = done;
    }
    atRef = at;
    return out;
}

template <class Ops>
char* ConvertPlainWindows(const Plain& plain, const char* in, std::size_t& at, std::size_t end,
                          char* out) {
    if (!plain.pairs) {
#if defined(__AVX2__)
        if constexpr (Ops::kWidth == Avx2::kWidth) {
            if (plain.high != nullptr) {
                return MapPlain(plain, in, at, end, out);
            }
        }
#endif
        return plain.mayLack ? ConvertPlain<Ops, false, false>(plain, in, at, end, out)
                             : ConvertPlain<Ops, false, false, false>(plain, in, at, end, out);
    }
    return plain.asciiOnly ? ConvertPlain<Ops, true, true>(plain, in, at, end, out)
                           : ConvertPlain<Ops, true, false>(plain, in, at, end, out);
}

}  // namespace

}  // namespace akkharin::stream_windows
