#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "schemes/scheme_registry.h"
#include "schemes/target_font.h"

namespace akkharin {

// What a pattern of the typed scheme looks like: a mark (full stop, tilde or double quote) before
// any byte, or a doubled vowel in either case of its first letter. Wider than the tables, never
// narrower: CompiledPair checks every table against it (shaped()), so a reader may skip every pair
// that is not of this shape.
struct PatternShape {
    static bool MayBe(unsigned char first, unsigned char second) {
        const bool doubledVowel =
            (first | 0x20) == second && (second == 'a' || second == 'i' || second == 'u');
        return doubledVowel || first == '.' || first == '~' || first == '"';
    }
#if defined(__SSE2__)
    // The same test at sixteen positions: bit i for the pair (first[i], second[i]).
    static unsigned MayBeAt(__m128i first, __m128i second) {
        const __m128i vowel =
            _mm_or_si128(_mm_or_si128(Equal(second, 'a'), Equal(second, 'i')), Equal(second, 'u'));
        const __m128i doubled =
            _mm_and_si128(_mm_cmpeq_epi8(_mm_or_si128(first, _mm_set1_epi8(0x20)), second), vowel);
        const __m128i mark =
            _mm_or_si128(_mm_or_si128(Equal(first, '.'), Equal(first, '~')), Equal(first, '"'));
        return static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(doubled, mark)));
    }

  private:
    static __m128i Equal(__m128i bytes, char value) {
        return _mm_cmpeq_epi8(bytes, _mm_set1_epi8(value));
    }
#endif
};

// The typed scheme as a table of rows reads it, compiled once: which row takes each pair of bytes,
// and which rows are the capital of a doubled vowel. This is the one place that knows how a
// capital yields: in "Aaa" the "aa" pass comes first and leaves the capital alone, so a capital
// row "Cv" is taken only when the byte after its pair is not v again.
//
// The table's rows are passes over a line, in order. Every row of the registry replaces two bytes
// by one, so the passes can be done as one scan from left to right, taking at each position the
// pair that some row's pattern equals, when the table allows a proof that this gives exactly the
// result of the passes (scannable()). The proof, checked for each table when it is compiled:
// - Every pattern is two bytes and every replacement one byte that is in no pattern. A pass then
//   never forms a pair that was not in the line: each pass sees the pairs of the original line
//   whose bytes no earlier pass has taken, and a repeated pattern finds nothing left the second
//   time.
// - Occurrences can only share a byte where one pattern ends with the byte that another begins
//   with. Wherever that is possible the later pattern is a doubled letter "vv", and the earlier one
//   is either "vv" itself or a "capital" "Cv" whose row comes after the "vv" row. So every other
//   occurrence stands alone and is replaced whatever the order, and the rest are runs of one
//   letter, perhaps behind a capital (which then can end no pattern, else the capital would have
//   to be a doubled letter too).
// - A run of k letters loses to its "vv" pass k/2 pairs from the left, keeping its last letter
//   when k is odd; the left-to-right scan pairs it the same way. The later "Cv" pass finds the
//   capital next to a letter only when that letter was alone (k = 1): in "Aaa" the first "a" has
//   gone to "aa". So the scan takes a capital only when the byte after its pair is not the same
//   letter again; otherwise it keeps the capital and goes on to the run.
// Where a table breaks the proof, the Windows program applies it row by row.
class CompiledPair {
  public:
    static constexpr std::uint8_t kNone = 0;  // rows are numbered from 1

    explicit CompiledPair(TransliterationTable rows);

    // The compiled reading for converting the typed scheme into to: a font's own rows, or for any
    // other target the rows of the letters. Compiled on first use, once per target.
    static const CompiledPair& For(const Scheme& to);

    // The same two bytes always give the same index, whatever the byte order of the machine.
    static std::size_t PairIndex(const char* pair) {
        std::uint16_t index;
        std::memcpy(&index, pair, sizeof index);
        return index;
    }
    static std::size_t PairIndex(unsigned char first, unsigned char second) {
        const char pair[2] = {static_cast<char>(first), static_cast<char>(second)};
        return PairIndex(pair);
    }

    // The row whose pattern the pair is (the first such row), or kNone.
    std::uint8_t RowOfPair(std::size_t pairIndex) const { return m_rowOfPair[pairIndex]; }
    // The row that takes the pair first, second when after follows it: kNone for no pattern, and
    // for a capital that gives way to the doubled vowel after it.
    std::uint8_t Taken(char32_t first, char32_t second, char32_t after) const {
        if (first > 0xFF || second > 0xFF) {
            return kNone;
        }
        const std::uint8_t row = m_rowOfPair[PairIndex(static_cast<unsigned char>(first),
                                                       static_cast<unsigned char>(second))];
        return row != kNone && m_capital[row] && after == second ? kNone : row;
    }
    bool IsCapital(std::uint8_t row) const { return m_capital[row]; }
    const Substitution& Row(std::uint8_t row) const { return m_rows[row - 1u]; }
    TransliterationTable rows() const { return m_rows; }

    // A left-to-right scan (Apply) gives exactly the row-by-row passes.
    bool scannable() const { return m_scannable; }
    // Every pattern has the shape of PatternShape.
    bool shaped() const { return m_shaped; }

    // Converts a line in place by one scan; only when scannable().
    void Apply(std::string& line) const {
        char* const data = line.data();
        const std::size_t size = line.size();
        // A pair is looked up at every position, the last included: its second byte is then the
        // terminating NUL that the string keeps after its bytes, and no pattern holds a NUL.
        std::size_t read = 0;
        std::uint8_t row = kNone;
        // Up to the first pair nothing moves, so that stretch is only looked at.
        for (; read < size; ++read) {
            row = m_rowOfPair[PairIndex(data + read)];
            if (row != kNone) {
                break;
            }
        }
        if (read == size) {
            return;
        }
        // Each step reads the pair before it writes, and the write cursor never passes the read
        // cursor, so the line is compacted in place.
        std::size_t write = read;
        for (;;) {
            if (m_capital[row] && data[read + 2] == data[read + 1]) {
                data[write++] = data[read++];
            } else {
                data[write++] = m_replacement[row];
                read += 2;
            }
            for (;;) {
                if (read >= size) {
                    line.resize(write);
                    return;
                }
                row = m_rowOfPair[PairIndex(data + read)];
                if (row != kNone) {
                    break;
                }
                data[write++] = data[read++];
            }
        }
    }

  private:
    static constexpr std::size_t kMaxRows = 255;

    TransliterationTable m_rows;
    std::array<std::uint8_t, 65536> m_rowOfPair{};  // by PairIndex
    std::array<char, kMaxRows + 1> m_replacement{};
    std::array<bool, kMaxRows + 1> m_capital{};  // "Cv": not taken when another v follows
    bool m_scannable = false;
    bool m_shaped = false;
};

}  // namespace akkharin
