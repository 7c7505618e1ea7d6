// The normalisation that the core asks for, on ICU (Debian's libicu). This is the one file that
// includes an ICU header; another library is another file like it.

#include <unicode/normalizer2.h>
#include <unicode/unistr.h>
#include <unicode/utf16.h>

#include <stdexcept>

#include "normalization.h"

namespace akkharin::normalization {

namespace {

// Both point to shared instances that ICU owns, so they must not be deleted.
struct Normalizers {
    const icu::Normalizer2* composer;
    const icu::Normalizer2* decomposer;
};

// Looked up once, on first use, and shared by the functions below. If the lookup throws, the
// static stays uninitialised and the next call tries again.
const Normalizers& Icu() {
    static const Normalizers normalizers = [] {
        UErrorCode status = U_ZERO_ERROR;
        const Normalizers found{icu::Normalizer2::getNFCInstance(status),
                                icu::Normalizer2::getNFDInstance(status)};
        // One check covers both lookups, since an ICU call given a failed status does nothing and
        // leaves it failed.
        if (U_FAILURE(status)) {
            throw std::runtime_error("ICU has no NFC data");
        }
        return found;
    }();
    return normalizers;
}

void AppendCodePoints(const icu::UnicodeString& text, std::u32string& out) {
    for (int32_t i = 0; i < text.length();) {
        const UChar32 c = text.char32At(i);
        out.push_back(static_cast<char32_t>(c));
        // ICU strings hold UTF-16, so a character above U+FFFF takes two units and the index must
        // step over both.
        i += U16_LENGTH(c);
    }
}

}  // namespace

void AppendNfc(std::u32string_view text, std::u32string& out) {
    const icu::UnicodeString source = icu::UnicodeString::fromUTF32(
        reinterpret_cast<const UChar32*>(text.data()), static_cast<int32_t>(text.size()));
    UErrorCode status = U_ZERO_ERROR;
    const icu::UnicodeString normal = Icu().composer->normalize(source, status);
    if (U_FAILURE(status)) {
        throw std::runtime_error("text could not be normalised");
    }
    // The result is added after whatever out already holds; a failure throws before out is
    // touched.
    AppendCodePoints(normal, out);
}

bool HasBoundaryBefore(char32_t c) {
    return Icu().composer->hasBoundaryBefore(static_cast<UChar32>(c));
}

bool AppendCanonicalDecomposition(char32_t c, std::u32string& out) {
    icu::UnicodeString mapping;
    // False means that the character has no decomposition, and out is left as it was. For U+0101
    // the call appends U+0061 and U+0304.
    if (!Icu().decomposer->getDecomposition(static_cast<UChar32>(c), mapping)) {
        return false;
    }
    AppendCodePoints(mapping, out);
    return true;
}

// Zero for characters that are not reordered, such as base letters; U+0304 gives 230.
std::uint8_t CombiningClass(char32_t c) {
    return Icu().decomposer->getCombiningClass(static_cast<UChar32>(c));
}

}  // namespace akkharin::normalization
