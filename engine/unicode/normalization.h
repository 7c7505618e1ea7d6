#pragma once

// What the core asks of a Unicode library to bring text to NFC. The core cuts the text into
// pieces and puts long runs of marks in order itself (NfcNormalizer in unicode_text.h); these
// four answer for one character or one piece. One file implements them for each library linked:
// icu_unicode.cpp, on ICU, in the native builds.

#include <cstdint>
#include <string>
#include <string_view>

namespace akkharin::normalization {

// Appends the NFC of text to out.
void AppendNfc(std::u32string_view text, std::u32string& out);

// Whether NFC never joins c to what comes before it, so that text may be cut before c.
bool HasBoundaryBefore(char32_t c);

// Appends the full canonical decomposition of c to out, or nothing and false if c has none.
bool AppendCanonicalDecomposition(char32_t c, std::u32string& out);

// The canonical combining class of c (0 for a character that starts afresh).
std::uint8_t CombiningClass(char32_t c);

}  // namespace akkharin::normalization
