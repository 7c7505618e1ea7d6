#include "transliterate.h"

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace akkharin {

namespace {

constexpr std::size_t npos = std::string_view::npos;

unsigned ByteIndex(char c) {
    return static_cast<unsigned char>(c);
}

std::uint64_t Load8(const char* bytes) {
    std::uint64_t word;
    std::memcpy(&word, bytes, sizeof word);
    return word;
}

// Every pattern in the tables is two bytes, and Pali is full of candidate first letters, so a
// search that stops at each one is slow. This tests eight starting positions at a time: a byte of
// the combined difference is zero exactly where both bytes of the pair match, and the lowest
// flagged byte of the zero-byte test is always a true zero (the borrow can falsely flag only bytes
// above a true zero).
std::size_t FindPair(std::string_view text, char first, char second, std::size_t from) {
    constexpr std::uint64_t kOnes = 0x0101010101010101;
    constexpr std::uint64_t kHighBits = 0x8080808080808080;
    const char* const data = text.data();
    const std::size_t size = text.size();
    std::size_t at = from;
    if constexpr (std::endian::native == std::endian::little) {
        const std::uint64_t firsts = kOnes * ByteIndex(first);
        const std::uint64_t seconds = kOnes * ByteIndex(second);
        for (; at + 9 <= size; at += 8) {
            const std::uint64_t difference =
                (Load8(data + at) ^ firsts) | (Load8(data + at + 1) ^ seconds);
            const std::uint64_t zeros = (difference - kOnes) & ~difference & kHighBits;
            if (zeros != 0) {
                return at + static_cast<std::size_t>(std::countr_zero(zeros)) / 8;
            }
        }
    }
    for (; at + 2 <= size; ++at) {
        if (data[at] == first && data[at + 1] == second) {
            return at;
        }
    }
    return npos;
}

std::size_t Find(std::string_view text, std::string_view pattern, std::size_t from) {
    if (pattern.size() == 2) {
        return FindPair(text, pattern[0], pattern[1], from);
    }
    return text.find(pattern, from);
}

// Replacements no longer than the pattern: the text is compacted in place behind a read cursor
// that runs ahead of the write cursor, so each byte is moved at most once. The search always looks
// at bytes beyond the read cursor, which no write has touched yet.
void CompactInPlace(std::string& text, std::size_t match, std::string_view pattern,
                    std::string_view replacement) {
    using Traits = std::string::traits_type;
    char* const data = text.data();
    const std::string_view original(data, text.size());
    std::size_t write = match;
    std::size_t read = match;
    while (match != npos) {
        // move(), not copy(): with equal lengths the two cursors coincide.
        Traits::move(data + write, data + read, match - read);
        write += match - read;
        Traits::copy(data + write, replacement.data(), replacement.size());
        write += replacement.size();
        read = match + pattern.size();
        match = Find(original, pattern, read);
    }
    Traits::move(data + write, data + read, text.size() - read);
    text.resize(write + (text.size() - read));
}

// Longer replacements: built into a second string so that the text never has to open a gap.
void RebuildLonger(std::string& text, std::size_t match, std::string_view pattern,
                   std::string_view replacement) {
    const std::string_view original(text);
    std::string result;
    result.reserve(text.size() + replacement.size() - pattern.size());
    std::size_t read = 0;
    while (match != npos) {
        result.append(original.substr(read, match - read));
        result.append(replacement);
        read = match + pattern.size();
        match = Find(original, pattern, read);
    }
    result.append(original.substr(read));
    text.swap(result);
}

// One pass; true when anything was replaced.
bool ReplaceEach(std::string& text, std::string_view pattern, std::string_view replacement) {
    if (pattern.empty()) {
        return false;
    }
    const std::size_t first = Find(text, pattern, 0);
    if (first == npos) {
        return false;
    }
    if (replacement.size() <= pattern.size()) {
        CompactInPlace(text, first, pattern, replacement);
    } else {
        RebuildLonger(text, first, pattern, replacement);
    }
    return true;
}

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

    bool Compile(TransliterationTable table) {
        if (table.size() > kMaxRows) {
            return false;
        }
        std::array<bool, 256> inPattern{};
        for (const Substitution& row : table) {
            if (row.pattern.size() != 2 || row.replacement.size() != 1 ||
                row.pattern.find('\0') != std::string_view::npos) {
                return false;
            }
            inPattern[ByteIndex(row.pattern[0])] = true;
            inPattern[ByteIndex(row.pattern[1])] = true;
        }
        // The rows that take effect: the first of each pattern.
        std::vector<std::size_t> effective;
        for (std::size_t i = 0; i < table.size(); ++i) {
            const Substitution& row = table[i];
            if (inPattern[ByteIndex(row.replacement[0])]) {
                return false;
            }
            std::uint8_t& entry = m_rowOfPair[PairIndex(row.pattern.data())];
            if (entry == kNone) {
                entry = static_cast<std::uint8_t>(i + 1);
                m_replacement[i + 1] = row.replacement[0];
                effective.push_back(i);
            }
        }
        for (const std::size_t x : effective) {
            for (const std::size_t y : effective) {
                const std::string_view before = table[x].pattern;
                const std::string_view after = table[y].pattern;
                if (before[1] != after[0]) {
                    continue;
                }
                if (after[0] != after[1] || (x != y && y > x)) {
                    return false;
                }
                if (x != y) {
                    m_capital[x + 1] = true;
                }
            }
        }
        return true;
    }

    std::array<std::uint8_t, 65536> m_rowOfPair{};  // by PairIndex
    std::array<char, kMaxRows + 1> m_replacement{};
    std::array<bool, kMaxRows + 1> m_capital{};  // "Cv": not taken when another v follows
    bool m_usable = false;
};

// Compiled on first use, so that a run pays for its own font's table only.
template <TargetFont kFont>
const PairScanner* CompiledScanner() {
    static const PairScanner scanner(GetTransliterationTable(kFont));
    return scanner.usable() ? &scanner : nullptr;
}

const PairScanner* ScannerFor(TargetFont font) {
    switch (font) {
        case fontCSX:
            return CompiledScanner<fontCSX>();
        case fontLeedsBit:
            return CompiledScanner<fontLeedsBit>();
        case fontTimesNorman:
            return CompiledScanner<fontTimesNorman>();
        case fontVriRomanPali:
            return CompiledScanner<fontVriRomanPali>();
        case fontSktTimes:
            return CompiledScanner<fontSktTimes>();
        default:
            return nullptr;
    }
}

void ApplyEveryRow(TransliterationTable table, std::string& line) {
    for (const Substitution& row : table) {
        ReplaceEach(line, row.pattern, row.replacement);
    }
}

}  // namespace

void ReplaceAll(std::string& text, std::string_view pattern, std::string_view replacement) {
    ReplaceEach(text, pattern, replacement);
}

void TransliterateLine(TargetFont font, std::string& line) {
    if (const PairScanner* const scanner = ScannerFor(font)) {
        scanner->Apply(line);
        return;
    }
    ApplyEveryRow(GetTransliterationTable(font), line);
}

}  // namespace akkharin
