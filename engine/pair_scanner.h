#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "target_font.h"

namespace akkharin {

// Every row of every table replaces two bytes by one, so the 22 passes can be done as one scan from
// left to right, taking at each position the pair that some row's pattern equals, when the table
// allows a proof that this gives exactly the result of the passes. The table is compiled once into
// a lookup of all 65536 pairs, so a line costs one lookup per position.
//
// The proof, checked for each table when it is compiled:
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
// Where a table breaks the proof it is applied row by row.
class PairScanner {
  public:
    explicit PairScanner(TransliterationTable table) { m_usable = Compile(table); }

    bool usable() const { return m_usable; }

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
    static constexpr std::uint8_t kNone = 0;  // rows are numbered from 1 in the lookup

    // The same two bytes always give the same index, whatever the byte order of the machine.
    static std::size_t PairIndex(const char* pair) {
        std::uint16_t index;
        std::memcpy(&index, pair, sizeof index);
        return index;
    }

    bool Compile(TransliterationTable table);

    std::array<std::uint8_t, 65536> m_rowOfPair{};  // by PairIndex
    std::array<char, kMaxRows + 1> m_replacement{};
    std::array<bool, kMaxRows + 1> m_capital{};  // "Cv": not taken when another v follows
    bool m_usable = false;
};

}  // namespace akkharin
