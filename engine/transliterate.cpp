#include "transliterate.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace akkharin {

namespace {

constexpr std::size_t npos = std::string_view::npos;

// The bytes that may occur in a line. A pass only needs to run when every byte of its pattern may
// be there; a line of Pali holds few of the marks, so most of the 22 passes end before they start.
// It only ever grows, so it stays a superset of the line however the passes change it.
class ByteSet {
  public:
    explicit ByteSet(std::string_view text) {
        for (const char c : text) {
            Insert(c);
        }
    }

    void Add(std::string_view bytes) {
        for (const char c : bytes) {
            Insert(c);
        }
    }

    bool ContainsAll(std::string_view bytes) const {
        return std::all_of(bytes.begin(), bytes.end(), [this](char c) { return Contains(c); });
    }

  private:
    static unsigned Index(char c) { return static_cast<unsigned char>(c); }
    void Insert(char c) { m_words[Index(c) / 64] |= std::uint64_t{1} << (Index(c) % 64); }
    bool Contains(char c) const { return (m_words[Index(c) / 64] >> (Index(c) % 64)) & 1; }

    std::array<std::uint64_t, 4> m_words{};
};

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
        match = original.find(pattern, read);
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
        match = original.find(pattern, read);
    }
    result.append(original.substr(read));
    text.swap(result);
}

// One pass; true when anything was replaced.
bool ReplaceEach(std::string& text, std::string_view pattern, std::string_view replacement) {
    if (pattern.empty()) {
        return false;
    }
    const std::size_t first = std::string_view(text).find(pattern);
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

}  // namespace

void ReplaceAll(std::string& text, std::string_view pattern, std::string_view replacement) {
    ReplaceEach(text, pattern, replacement);
}

void TransliterateLine(TargetFont font, std::string& line) {
    const TransliterationTable table = GetTransliterationTable(font);
    if (table.empty() || line.empty()) {
        return;
    }
    ByteSet mayOccur(line);
    for (const Substitution& row : table) {
        if (mayOccur.ContainsAll(row.pattern) && ReplaceEach(line, row.pattern, row.replacement)) {
            mayOccur.Add(row.replacement);
        }
    }
}

}  // namespace akkharin
