/*
 * Fills the lookup that Apply scans with while checking that one scan matches the row-by-row
 * passes; a failed check returns at once, leaving usable() false and the lookup perhaps half
 * filled.
 */
#include "pair_scanner.h"

#include <vector>

namespace akkharin {

namespace {

unsigned ByteIndex(char c) {
    return static_cast<unsigned char>(c);
}

}  // namespace

bool PairScanner::Compile(TransliterationTable table) {
    // Rows are stored as i + 1 in a std::uint8_t, with 0 kept for no pattern, so index 254 is the
    // last that fits.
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
        // Needs inPattern complete, since the clash may be with a later row's pattern.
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
            // With "aa" at index 2 and "Aa" at index 5, x = 5 and y = 2 pass and set m_capital[6];
            // swapped, they fail.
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

}  // namespace akkharin
