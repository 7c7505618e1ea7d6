#include "detection/font_scores.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>

#include "akkharin/ascii.h"
#include "detection/word_evidence.h"
#include "unicode_text.h"

namespace akkharin::detection {

namespace {

// How often Pali uses each letter that is not ASCII, as a share of all of them, counted over the
// canonical texts in the typed scheme (long a and the niggahita make up half); a capital is about
// one in twenty-five of its letter. Only the ratios matter.
struct LetterUse {
    std::string_view typed;  // the letter's lower-case pattern
    double share;
};
constexpr LetterUse kLetterUse[] = {
    {"aa", 0.36}, {".m", 0.18}, {"ii", 0.08},  {".t", 0.07}, {".n", 0.07},
    {"~n", 0.06}, {"uu", 0.05}, {"\"n", 0.03}, {".d", 0.02}, {".l", 0.02},
};
constexpr double kCapitalShare = 0.04;

// Where in a word each kind of letter stands, as the chance of what comes just before and just
// after it: a long vowel follows a consonant (or starts a word), a consonant comes before a vowel,
// h or another consonant, the niggahita ends a word or comes before a consonant.
enum class Neighbour { vowel, consonant, other };

struct Fit {
    double before[3];  // by Neighbour
    double after[3];
};
constexpr Fit FitOf(Kind kind) {
    switch (kind) {
        case Kind::vowel:
            return {{0.02, 0.85, 0.13}, {1.0, 1.0, 1.0}};
        case Kind::consonant:
            return {{0.5, 0.35, 0.15}, {0.8, 0.19, 0.01}};
        case Kind::niggahita:
            return {{0.97, 0.01, 0.02}, {0.01, 0.19, 0.8}};
    }
    return {};
}
// A capital starts a word.
constexpr double kCapitalBefore[3] = {0.025, 0.025, 0.95};

// A byte past ASCII that is not one of the font's letters is what Windows-1252 makes of it:
// punctuation turns up in Pali files now and then, other letters seldom, undefined bytes never.
constexpr double kPunctuation = 0.004;
constexpr double kOtherLetter = 0.0002;
constexpr double kUndefined = 0.00005;
// and hardly ever between two letters of a word, nor a no-break space beside another space.
constexpr double kOddPlace = 0.02;
constexpr unsigned char kNoBreakSpace = 0xA0;
// A plain text file seldom holds a no-break space at all.
constexpr double kNoBreakSpaceChance = 0.0003;

// The letter of each row of a table, and its pattern.
std::optional<Letter> LetterOfPattern(std::string_view pattern) {
    std::string lower = AsciiLowered(pattern);
    if (lower == "\"m") {
        lower = ".m";
    }
    const auto use = std::find_if(std::begin(kLetterUse), std::end(kLetterUse),
                                  [&lower](const LetterUse& row) { return row.typed == lower; });
    if (use == std::end(kLetterUse)) {
        return std::nullopt;
    }
    for (const Substitution& row : UnicodeScheme().table) {
        if (row.pattern == pattern) {
            Letter letter;
            letter.unicode = row.replacement;
            letter.kind = lower == ".m"                             ? Kind::niggahita
                          : lower[0] == lower[1] && lower[0] != '.' ? Kind::vowel
                                                                    : Kind::consonant;
            letter.capital = lower != pattern;
            letter.chance = use->share * (letter.capital ? kCapitalShare : 1.0);
            return letter;
        }
    }
    return std::nullopt;
}

// What Windows-1252 makes of a byte from 0x80 up, as far as a Pali file's odds go.
double OutsideChance(unsigned char byte) {
    constexpr std::string_view kUndefinedBytes = "\x81\x8D\x8F\x90\x9D";
    constexpr std::string_view kLetters = "\x8A\x8C\x8E\x9A\x9C\x9E\x9F\xAA\xB5\xBA";
    if (kUndefinedBytes.find(static_cast<char>(byte)) != std::string_view::npos) {
        return kUndefined;
    }
    if (byte >= 0xC0 ? byte != 0xD7 && byte != 0xF7
                     : kLetters.find(static_cast<char>(byte)) != std::string_view::npos) {
        return kOtherLetter;
    }
    return kPunctuation;
}

Neighbour NeighbourOf(const FontBytes& font, int byte) {
    if (byte < 0) {
        return Neighbour::other;
    }
    if (byte >= 0x80) {
        const std::optional<Letter>& letter = font.letters[static_cast<std::size_t>(byte)];
        return !letter                       ? Neighbour::other
               : letter->kind == Kind::vowel ? Neighbour::vowel
                                             : Neighbour::consonant;
    }
    const char c = static_cast<char>(byte | 0x20);
    if (c == 'a' || c == 'e' || c == 'i' || c == 'o' || c == 'u') {
        return Neighbour::vowel;
    }
    return c >= 'a' && c <= 'z' ? Neighbour::consonant : Neighbour::other;
}

std::string Hex(std::size_t byte) {
    char text[8];
    std::snprintf(text, sizeof text, "0x%02X", static_cast<unsigned>(byte & 0xFF));
    return text;
}

}  // namespace

const std::vector<FontBytes>& Fonts() {
    static const std::vector<FontBytes> fonts = [] {
        std::vector<FontBytes> all;
        for (const Scheme& scheme : Schemes()) {
            if (!scheme.IsFont()) {
                continue;
            }
            FontBytes& font = all.emplace_back();
            font.scheme = &scheme;
            for (const Substitution& row : scheme.table) {
                const auto byte = static_cast<unsigned char>(row.replacement[0]);
                if (!font.letters[byte]) {
                    font.letters[byte] = LetterOfPattern(row.pattern);
                }
            }
            for (const ExtraCode& extra : scheme.extraCodes) {
                // The niggahita with the dot above: the same letter, written otherwise.
                std::optional<Letter> letter =
                    LetterOfPattern(extra.letter == 0x1E40 ? ".M" : ".m");
                letter->unicode = extra.letter == 0x1E40 ? "Ṁ" : "ṁ";
                font.letters[extra.byte] = letter;
            }
        }
        return all;
    }();
    return fonts;
}

FontScore Score(const FontBytes& font, std::string_view sample) {
    FontScore score;
    score.font = &font;
    for (std::size_t i = 0; i < sample.size(); ++i) {
        const auto byte = static_cast<unsigned char>(sample[i]);
        if (byte < 0x80) {
            continue;
        }
        const std::optional<Letter>& letter = font.letters[byte];
        const int before = i > 0 ? static_cast<unsigned char>(sample[i - 1]) : -1;
        const int after = i + 1 < sample.size() ? static_cast<unsigned char>(sample[i + 1]) : -1;
        if (!letter) {
            ++score.outside;
            // Past a run of the same byte: a doubled letter is one more way to stand in a word.
            std::size_t first = i;
            std::size_t last = i;
            while (first > 0 && sample[first - 1] == sample[i]) {
                --first;
            }
            while (last + 1 < sample.size() && sample[last + 1] == sample[i]) {
                ++last;
            }
            const auto neighbour = [&](std::size_t at) {
                return NeighbourOf(font, static_cast<unsigned char>(sample[at]));
            };
            const auto isSpace = [&](std::size_t at) {
                return sample[at] == ' ' || sample[at] == '\t' || sample[at] == '\r' ||
                       sample[at] == '\n';
            };
            bool odd = false;
            if (byte == kNoBreakSpace) {
                // A space of its own: between words, never beside another space or in a row.
                odd = first != last || i == 0 || i + 1 == sample.size() || isSpace(i - 1) ||
                      isSpace(i + 1);
            } else {
                odd = first > 0 && last + 1 < sample.size() &&
                      neighbour(first - 1) != Neighbour::other &&
                      neighbour(last + 1) != Neighbour::other;
            }
            const double chance = byte == kNoBreakSpace ? kNoBreakSpaceChance : OutsideChance(byte);
            score.logChance += std::log(chance * (odd ? kOddPlace : 1.0));
            continue;
        }
        ++score.letters;
        const Fit fit = FitOf(letter->kind);
        const auto at = [](Neighbour n) { return static_cast<std::size_t>(n); };
        const double beforeChance = letter->capital ? kCapitalBefore[at(NeighbourOf(font, before))]
                                                    : fit.before[at(NeighbourOf(font, before))];
        score.logChance += std::log(letter->chance) + std::log(beforeChance) +
                           std::log(fit.after[at(NeighbourOf(font, after))]);
    }
    return score;
}

bool ReadAlike(const FontBytes& a, const FontBytes& b, const std::array<std::size_t, 256>& seen) {
    for (std::size_t byte = 0x80; byte < 256; ++byte) {
        if (seen[byte] == 0) {
            continue;
        }
        const std::optional<Letter>& x = a.letters[byte];
        const std::optional<Letter>& y = b.letters[byte];
        if (x.has_value() != y.has_value() || (x && x->unicode != y->unicode)) {
            return false;
        }
    }
    return true;
}

std::string Difference(const FontBytes& a, const FontBytes& b,
                       const std::array<std::size_t, 256>& seen) {
    std::size_t most = 0;
    for (std::size_t byte = 0x80; byte < 256; ++byte) {
        const std::optional<Letter>& x = a.letters[byte];
        const std::optional<Letter>& y = b.letters[byte];
        const bool differ = x.has_value() != y.has_value() || (x && x->unicode != y->unicode);
        if (differ && seen[byte] > seen[most]) {
            most = byte;
        }
    }
    if (most == 0) {
        return {};
    }
    const auto reading = [&](const FontBytes& font) {
        const std::optional<Letter>& letter = font.letters[most];
        return (letter ? std::string(letter->unicode) : std::string("no letter")) + " in " +
               std::string(font.scheme->name);
    };
    return Hex(most) + " is " + reading(a) + ", " + reading(b);
}

std::u32string FontLetters(const FontBytes& font, std::string_view sample) {
    std::u32string letters;
    letters.reserve(sample.size());
    for (const char c : sample) {
        const auto byte = static_cast<unsigned char>(c);
        const std::optional<Letter>& letter = font.letters[byte];
        letters += byte < 0x80 ? static_cast<char32_t>(byte)
                   : letter    ? FirstCharacter(letter->unicode)
                               : Windows1252ToUnicode(byte);
    }
    return letters;
}

}  // namespace akkharin::detection
