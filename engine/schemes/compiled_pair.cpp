/*
 * Compiles a table of rows into a lookup from byte pairs to row numbers, and tests whether one
 * left-to-right scan may replace the passes. The constructor fills the lookup first, then compares
 * the effective rows with each other to find the capitals and any unsafe overlap.
 * CompiledPair::For keeps one result per target, built under a once flag, so threads share it.
 */
#include "schemes/compiled_pair.h"

#include <memory>
#include <mutex>
#include <vector>

namespace akkharin {

namespace {

constexpr std::size_t kMaxSchemes = 16;

unsigned ByteIndex(char c) {
    return static_cast<unsigned char>(c);
}

}  // namespace

CompiledPair::CompiledPair(TransliterationTable rows) : m_rows(rows) {
    // Row numbers must fit in a byte with 0 kept for kNone. A longer table keeps its rows, but its
    // lookup stays empty and both flags stay false.
    if (rows.size() > kMaxRows) {
        return;
    }
    bool scannable = true;
    bool shaped = true;
    std::array<bool, 256> inPattern{};
    for (const Substitution& row : rows) {
        if (row.pattern.size() != 2 || row.replacement.size() != 1 ||
            row.pattern.find('\0') != std::string_view::npos) {
            scannable = false;
        }
        for (const char byte : row.pattern) {
            inPattern[ByteIndex(byte)] = true;
        }
    }
    // The rows that take effect: the first of each pattern.
    std::vector<std::size_t> effective;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const Substitution& row = rows[i];
        if (row.pattern.size() != 2) {
            shaped = false;
            continue;
        }
        if (row.replacement.size() == 1 && inPattern[ByteIndex(row.replacement[0])]) {
            scannable = false;
        }
        std::uint8_t& entry = m_rowOfPair[PairIndex(row.pattern.data())];
        if (entry == kNone) {
            entry = static_cast<std::uint8_t>(i + 1);
            m_replacement[i + 1] = row.replacement.empty() ? '\0' : row.replacement[0];
            effective.push_back(i);
            shaped = shaped && PatternShape::MayBe(static_cast<unsigned char>(row.pattern[0]),
                                                   static_cast<unsigned char>(row.pattern[1]));
        }
    }
    for (const std::size_t x : effective) {
        for (const std::size_t y : effective) {
            const std::string_view before = rows[x].pattern;
            const std::string_view after = rows[y].pattern;
            if (before[1] != after[0]) {
                continue;
            }
            const bool doubled = after[0] == after[1];
            // With x as "Aa" and y as "aa", the shared "a" marks "Aa" as a capital. If "aa" stood
            // after "Aa", the test below would also refuse the scan.
            if (doubled && x != y) {
                m_capital[x + 1] = true;
            }
            if (!doubled || (x != y && y > x)) {
                scannable = false;
            }
        }
    }
    m_scannable = scannable;
    m_shaped = shaped;
}

const CompiledPair& CompiledPair::For(const Scheme& to) {
    // The index is a distance within Schemes(), so the argument must be an element of that array,
    // not a copy.
    const auto index = static_cast<std::size_t>(&to - Schemes().data());
    static std::array<std::once_flag, kMaxSchemes> compiled;
    static std::array<std::unique_ptr<const CompiledPair>, kMaxSchemes> pairs;
    std::call_once(compiled.at(index), [&] {
        pairs[index] =
            std::make_unique<const CompiledPair>(to.IsFont() ? to.table : UnicodeScheme().table);
    });
    return *pairs[index];
}

}  // namespace akkharin
