#include "lines/transliterate.h"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "schemes/scheme_registry.h"
#include "schemes/compiled_pair.h"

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

// Compiled on first use, so that a run pays for its own font's table only.
const CompiledPair* ScannerFor(TargetFont font) {
    const Scheme* const scheme = SchemeOfFont(font);
    if (!scheme) {
        return nullptr;
    }
    const CompiledPair& compiled = CompiledPair::For(*scheme);
    return compiled.scannable() ? &compiled : nullptr;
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
    if (const CompiledPair* const scanner = ScannerFor(font)) {
        scanner->Apply(line);
        return;
    }
    ApplyEveryRow(GetTransliterationTable(font), line);
}

}  // namespace akkharin
