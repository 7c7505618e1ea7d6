// The normalisation that the core asks for, on utf8proc (built from Debian's source for the
// browser, where ICU's data would be most of the download). Its tables are of the same Unicode
// version as ICU's in Debian, so the text it gives is the native build's, byte for byte.

#include <utf8proc.h>

#include <algorithm>
#include <array>
#include <vector>

#include "normalization.h"

namespace akkharin::normalization {

namespace {

constexpr char32_t kLastCodePoint = 0x10FFFF;

// Hangul vowels and trailing consonants join the syllable before them by rule, not by table.
constexpr bool IsHangulVowelOrTrail(char32_t c) {
    return (c >= 0x1161 && c <= 0x1175) || (c >= 0x11A8 && c <= 0x11C2);
}

// Appends the full canonical decomposition of c, or c itself.
void Decompose(char32_t c, std::vector<utf8proc_int32_t>& out) {
    if (c > kLastCodePoint) {
        out.push_back(static_cast<utf8proc_int32_t>(c));
        return;
    }
    std::array<utf8proc_int32_t, 32> buffer{};  // no canonical decomposition is longer than 4
    const utf8proc_ssize_t length = utf8proc_decompose_char(
        static_cast<utf8proc_int32_t>(c), buffer.data(),
        static_cast<utf8proc_ssize_t>(buffer.size()), UTF8PROC_DECOMPOSE, nullptr);
    if (length <= 0 || static_cast<std::size_t>(length) > buffer.size()) {
        out.push_back(static_cast<utf8proc_int32_t>(c));
        return;
    }
    out.insert(out.end(), buffer.begin(), buffer.begin() + length);
}

std::uint8_t ClassOf(utf8proc_int32_t c) {
    return static_cast<std::uint8_t>(utf8proc_get_property(c)->combining_class);
}

}  // namespace

void AppendNfc(std::u32string_view text, std::u32string& out) {
    std::vector<utf8proc_int32_t> buffer;
    buffer.reserve(text.size() + text.size() / 2);
    for (const char32_t c : text) {
        Decompose(c, buffer);
    }
    // Canonical order: each run of marks sorted by class, stably. The core has already put any run
    // longer than stream-safe text has in order, so this is short work.
    for (auto run = buffer.begin(); run != buffer.end();) {
        if (*run > static_cast<utf8proc_int32_t>(kLastCodePoint) || ClassOf(*run) == 0) {
            ++run;
            continue;
        }
        auto end = run;
        while (end != buffer.end() && *end <= static_cast<utf8proc_int32_t>(kLastCodePoint) &&
               ClassOf(*end) != 0) {
            ++end;
        }
        std::stable_sort(run, end, [](utf8proc_int32_t a, utf8proc_int32_t b) {
            return ClassOf(a) < ClassOf(b);
        });
        run = end;
    }
    const utf8proc_ssize_t length = utf8proc_normalize_utf32(
        buffer.data(), static_cast<utf8proc_ssize_t>(buffer.size()),
        static_cast<utf8proc_option_t>(UTF8PROC_STABLE | UTF8PROC_COMPOSE));
    for (utf8proc_ssize_t i = 0; i < length; ++i) {
        out.push_back(static_cast<char32_t>(buffer[static_cast<std::size_t>(i)]));
    }
}

bool HasBoundaryBefore(char32_t c) {
    if (c > kLastCodePoint) {
        return true;
    }
    // NFC joins c to what is before it only through the first character of its decomposition
    // (U+0958 is U+0915 U+093C; U+0344 begins with a mark): that one must start afresh and be
    // the second character of no composition.
    std::vector<utf8proc_int32_t> decomposed;
    Decompose(c, decomposed);
    const utf8proc_int32_t first = decomposed.front();
    const utf8proc_property_t* const property = utf8proc_get_property(first);
    if (property->combining_class != 0 || IsHangulVowelOrTrail(static_cast<char32_t>(first))) {
        return false;
    }
    return property->comb_index == UINT16_MAX || property->comb_index < 0x8000;
}

bool AppendCanonicalDecomposition(char32_t c, std::u32string& out) {
    std::vector<utf8proc_int32_t> decomposed;
    Decompose(c, decomposed);
    if (decomposed.size() == 1 && decomposed[0] == static_cast<utf8proc_int32_t>(c)) {
        return false;
    }
    for (const utf8proc_int32_t unit : decomposed) {
        out.push_back(static_cast<char32_t>(unit));
    }
    return true;
}

std::uint8_t CombiningClass(char32_t c) {
    return c > kLastCodePoint ? 0 : ClassOf(static_cast<utf8proc_int32_t>(c));
}

}  // namespace akkharin::normalization
