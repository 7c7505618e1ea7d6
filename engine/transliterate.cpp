#include "transliterate.h"

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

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

// A line is short and meets few of the 22 rows, so 22 searching passes cost far more than the
// replacements. For a table of two-byte patterns one scan tells which rows occur at all: a pair of
// bytes is a row's pattern exactly when its first byte is that row's first and its second that
// row's second, so ANDing the rows that start with one byte with the rows that end with the next
// gives the rows found there.
//
// The passes of the rows found can then usually be done as one compaction with the same result.
// Two conditions make that exact. No replacement can form a new pair (it is one byte, and not a
// byte of any pattern), so every pass works on pairs of the line as it was. And no two of the rows
// found overlap (one's second byte is not the other's first), so their occurrences never share a
// byte and no pass takes anything another pass would have seen; a row that overlaps itself, such
// as "aa", is taken leftmost first either way. The vowel rows overlap their capitals ("Aaa"), so a
// line with both goes through row by row.
class PairTable {
  public:
    using Rows = std::uint32_t;

    explicit PairTable(TransliterationTable table) : m_table(table) {
        if (table.size() > kMaxRows) {
            return;
        }
        for (std::size_t row = 0; row < table.size(); ++row) {
            const std::string_view pattern = table[row].pattern;
            if (pattern.size() != 2) {
                return;
            }
            m_rowsByFirst[ByteIndex(pattern[0])] |= Bit(row);
            m_rowsBySecond[ByteIndex(pattern[1])] |= Bit(row);
        }
        for (std::size_t row = 0; row < table.size(); ++row) {
            const std::string_view pattern = table[row].pattern;
            m_overlapping[row] =
                (m_rowsByFirst[ByteIndex(pattern[1])] | m_rowsBySecond[ByteIndex(pattern[0])]) &
                ~Bit(row);
            const std::string_view replacement = table[row].replacement;
            if (!CanCreatePairs(replacement) && replacement.size() == 1) {
                m_mergeable |= Bit(row);
                m_replacementByte[row] = replacement[0];
            }
        }
        m_usable = true;
    }

    bool usable() const { return m_usable; }

    struct Found {
        Rows rows = 0;
        std::size_t first = 0;  // where the first pair starts, when rows is not empty
    };

    Found Scan(std::string_view text) const {
        const char* const data = text.data();
        const std::size_t size = text.size();
        Found found;
        std::size_t i = 1;
        for (; i < size && found.rows == 0; ++i) {
            found.rows = PairAt(data + i - 1);
            found.first = i - 1;
        }
        for (; i < size; ++i) {
            found.rows |= PairAt(data + i - 1);
        }
        return found;
    }

    bool CanMerge(Rows rows) const {
        if ((rows & ~m_mergeable) != 0) {
            return false;
        }
        for (Rows rest = rows; rest != 0; rest &= rest - 1) {
            if ((m_overlapping[static_cast<std::size_t>(std::countr_zero(rest))] & rows) != 0) {
                return false;
            }
        }
        return true;
    }

    // The passes of every row found, as one compaction from the first pair on. Only when
    // CanMerge(rows found). (A branch-free loop is slower here: the next read would wait on the
    // table lookups, where a predicted branch runs ahead.)
    void ReplaceMerged(std::string& text, std::size_t first) const {
        char* const data = text.data();
        const std::size_t size = text.size();
        std::size_t write = first;
        std::size_t read = first;
        while (read + 1 < size) {
            // Rows with the same pattern leave it to the first of them, as their passes would.
            const auto row = static_cast<std::size_t>(std::countr_zero(PairAt(data + read)));
            const bool taken = row < kMaxRows;
            data[write++] = taken ? m_replacementByte[row] : data[read];
            read += taken ? 2 : 1;
        }
        if (read < size) {
            data[write++] = data[read];
        }
        text.resize(write);
    }

    // Whether a pass could form pairs that were not in the line: an empty replacement joins the
    // bytes on either side, and a pattern byte in it can start or end one.
    bool CanCreatePairs(std::string_view replacement) const {
        if (replacement.empty()) {
            return true;
        }
        for (const char c : replacement) {
            if ((m_rowsByFirst[ByteIndex(c)] | m_rowsBySecond[ByteIndex(c)]) != 0) {
                return true;
            }
        }
        return false;
    }

  private:
    static constexpr std::size_t kMaxRows = 32;

    Rows PairAt(const char* pair) const {
        return m_rowsByFirst[ByteIndex(pair[0])] & m_rowsBySecond[ByteIndex(pair[1])];
    }
    static Rows Bit(std::size_t row) { return Rows{1} << row; }

    TransliterationTable m_table;
    std::array<Rows, 256> m_rowsByFirst{};
    std::array<Rows, 256> m_rowsBySecond{};
    std::array<Rows, kMaxRows> m_overlapping{};  // other rows whose occurrences can share a byte
    std::array<char, kMaxRows + 1> m_replacementByte{};  // of the mergeable rows
    Rows m_mergeable = 0;  // rows whose replacement is one byte that can start or end no pair
    bool m_usable = false;
};

// Built once from each font's constant table, so a line pays only for its own scan.
const PairTable* PairTableFor(TargetFont font) {
    static const std::array<PairTable, 5> tables{
        PairTable(GetTransliterationTable(fontCSX)),
        PairTable(GetTransliterationTable(fontLeedsBit)),
        PairTable(GetTransliterationTable(fontTimesNorman)),
        PairTable(GetTransliterationTable(fontVriRomanPali)),
        PairTable(GetTransliterationTable(fontSktTimes)),
    };
    if (font < fontCSX || font > fontSktTimes) {
        return nullptr;
    }
    const PairTable& table = tables[static_cast<std::size_t>(font - fontCSX)];
    return table.usable() ? &table : nullptr;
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
    const TransliterationTable table = GetTransliterationTable(font);
    if (table.empty() || line.empty()) {
        return;
    }
    const PairTable* const pairs = PairTableFor(font);
    if (pairs == nullptr) {
        ApplyEveryRow(table, line);
        return;
    }
    const PairTable::Found found = pairs->Scan(line);
    if (found.rows == 0) {
        return;
    }
    if (pairs->CanMerge(found.rows)) {
        pairs->ReplaceMerged(line, found.first);
        return;
    }
    // Row by row over the rows found; once a pass could have formed new pairs every later row has
    // to look for itself.
    PairTable::Rows pending = found.rows;
    for (std::size_t row = 0; row < table.size() && pending != 0; ++row) {
        const PairTable::Rows bit = PairTable::Rows{1} << row;
        if ((pending & bit) == 0) {
            continue;
        }
        const Substitution& substitution = table[row];
        if (ReplaceEach(line, substitution.pattern, substitution.replacement) &&
            pairs->CanCreatePairs(substitution.replacement)) {
            pending = ~PairTable::Rows{0};
        }
    }
}

}  // namespace akkharin
