#pragma once

// How likely a text's bytes are as Pali in each of the fonts: which bytes are the font's letters,
// how often Pali uses each letter and where in a word each stands.

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "schemes/scheme_registry.h"

namespace akkharin::detection {

// How much likelier, in natural logarithms of the chance of the text, the best font must be than
// every other that reads the text differently: "sure" past the first, a guess past the second.
constexpr double kSureMargin = 14.0;
constexpr double kLikelyMargin = 3.0;

enum class Kind { vowel, consonant, niggahita };

struct Letter {
    std::string_view unicode;  // UTF-8
    Kind kind = Kind::vowel;
    bool capital = false;
    double chance = 0;
};

// What each byte is in one font: one of its letters, or nothing.
struct FontBytes {
    const Scheme* scheme = nullptr;
    std::array<std::optional<Letter>, 256> letters;
};

// The five fonts, each byte read.
const std::vector<FontBytes>& Fonts();

struct FontScore {
    const FontBytes* font = nullptr;
    double logChance = 0;
    std::size_t letters = 0;
    std::size_t outside = 0;
};

FontScore Score(const FontBytes& font, std::string_view sample);

// Whether two fonts read each byte that the text holds (seen: the count of each) alike.
bool ReadAlike(const FontBytes& a, const FontBytes& b, const std::array<std::size_t, 256>& seen);

// "0xF1 is ṭ in csx, ñ in skt-times": the commonest byte that the two read differently.
std::string Difference(const FontBytes& a, const FontBytes& b,
                       const std::array<std::size_t, 256>& seen);

// The text as a font reads it; a byte that is none of its letters is its Windows-1252 character.
std::u32string FontLetters(const FontBytes& font, std::string_view sample);

}  // namespace akkharin::detection
