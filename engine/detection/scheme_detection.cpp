#include "detection/scheme_detection.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <map>
#include <optional>
#include <utility>

#include "akkharin/ascii.h"
#include "detection/script_detection.h"
#include "unicode_text.h"

namespace akkharin {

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
enum class Kind { vowel, consonant, niggahita };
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

// How much likelier, in natural logarithms of the chance of the text, the best font must be than
// every other that reads the text differently: "sure" past the first, a guess past the second.
constexpr double kSureMargin = 14.0;
constexpr double kLikelyMargin = 3.0;

// Whether the text is Pali at all, from the shape of its words as a scheme reads them. Every Pali
// word ends in a vowel or the niggahita, is made of the Pali letters alone, begins with none of
// the niggahita, the guttural or cerebral n or the cerebral l, seldom holds two vowels side by
// side, and holds a capital only at its start; the words of English and of other European
// languages mostly break one of these, and some of them are common words no Pali text holds. The
// chances were counted over the labelled Pali of tests/detection and over help texts in 18 European
// languages.
struct WordChance {
    double pali;
    double other;
};
constexpr WordChance kPaliShaped = {0.92, 0.25};
constexpr WordChance kUnlikePali = {0.08, 0.45};
constexpr WordChance kCommonWord = {0.0005, 0.3};
// The words of the first 64 KiB tell as well as those of a megabyte, in a tenth of the time.
constexpr std::size_t kWordSample = 64 << 10;

// Short words of English, German, French, Swedish, Spanish, Italian, Portuguese and Indonesian
// that are no Pali word (checked against the labelled Pali; "la" is a syllable of its alphabet).
constexpr std::string_view kCommonWords[] = {
    "the",   "and",   "of",     "to",    "is",   "that",  "for",   "with", "was",  "are",   "not",
    "but",   "from",  "this",   "have",  "in",   "it",    "you",   "he",   "be",   "by",    "at",
    "or",    "an",    "his",    "her",   "they", "we",    "were",  "had",  "has",  "their", "which",
    "would", "there", "been",   "what",  "can",  "will",  "der",   "die",  "das",  "und",   "ist",
    "nicht", "mit",   "den",    "dem",   "ein",  "eine",  "einen", "zu",   "von",  "auf",   "sich",
    "ich",   "sie",   "es",     "wir",   "des",  "im",    "bei",   "auch", "als",  "noch",  "nach",
    "wie",   "aus",   "oder",   "sind",  "wird", "les",   "et",    "est",  "du",   "un",    "une",
    "que",   "qui",   "dans",   "pour",  "pas",  "sur",   "au",    "avec", "il",   "elle",  "nous",
    "vous",  "par",   "ou",     "och",   "att",  "det",   "som",   "ett",  "av",   "jag",   "har",
    "inte",  "med",   "var",    "till",  "om",   "han",   "hon",   "kan",  "la",   "el",    "de",
    "en",    "los",   "las",    "por",   "con",  "del",   "una",   "para", "como", "di",    "che",
    "per",   "non",   "sono",   "della", "le",   "uma",   "os",    "com",  "do",   "yang",  "dan",
    "ini",   "itu",   "dengan", "untuk", "dari", "tidak", "akan",
};

enum class Sound { vowel, niggahita, consonant, foreign, none };

// What a character is in a word: a Pali vowel, the niggahita, a Pali consonant, a letter Pali does
// not have, or no letter (which ends the word: a space, punctuation, a digit).
Sound SoundOf(char32_t c) {
    const char32_t lower = c < 0x80 ? (c | 0x20) : c;
    if (c < 0x80) {
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))) {
            return Sound::none;
        }
        if (std::string_view("aeiou").find(static_cast<char>(lower)) != std::string_view::npos) {
            return Sound::vowel;
        }
        return std::string_view("fqwxz").find(static_cast<char>(lower)) != std::string_view::npos
                   ? Sound::foreign
                   : Sound::consonant;
    }
    switch (c) {
        case 0x0100:
        case 0x0101:
        case 0x012A:
        case 0x012B:
        case 0x016A:
        case 0x016B:
            return Sound::vowel;  // ā ī ū
        case 0x1E40:
        case 0x1E41:
        case 0x1E42:
        case 0x1E43:
            return Sound::niggahita;  // ṁ ṃ
        case 0x00D1:
        case 0x00F1:
        case 0x1E44:
        case 0x1E45:
        case 0x1E46:
        case 0x1E47:
        case 0x1E6C:
        case 0x1E6D:
        case 0x1E0C:
        case 0x1E0D:
        case 0x1E36:
        case 0x1E37:
            return Sound::consonant;  // ñ ṅ ṇ ṭ ḍ ḷ
        default:
            break;
    }
    // The letters of Latin, Greek and Cyrillic scripts; the rest is punctuation and symbols here.
    const bool letter = (c >= 0xC0 && c <= 0x24F && c != 0xD7 && c != 0xF7) ||
                        (c >= 0x370 && c <= 0x52F) || (c >= 0x1E00 && c <= 0x1EFF);
    return letter ? Sound::foreign : Sound::none;
}

bool IsCapital(char32_t c) {
    if (c < 0x80) {
        return c >= 'A' && c <= 'Z';
    }
    // The capitals of the Pali letters above Latin-1 are the even code points.
    return c == 0xD1 ||
           ((c >= 0x100 && c <= 0x17F) || (c >= 0x1E00 && c <= 0x1EFF) ? c % 2 == 0 : false);
}

// ṃ ṁ ṅ ṇ ḷ
bool StartsNoWord(char32_t c) {
    return SoundOf(c) == Sound::niggahita || (c >= 0x1E44 && c <= 0x1E47) || c == 0x1E36 ||
           c == 0x1E37;
}

struct WordEvidence {
    std::size_t words = 0;   // of two letters or more
    std::size_t unlike = 0;  // not shaped like a Pali word
    std::size_t common = 0;  // common words of other languages
    double logRatio = 0;     // of the words' chance in Pali to that in other languages
};

bool IsCommonWord(std::u32string_view word) {
    if (word.size() > 6) {
        return false;
    }
    std::string lower;
    for (const char32_t c : word) {
        if (c >= 0x80) {
            return false;
        }
        lower += static_cast<char>(c | 0x20);
    }
    return std::find(std::begin(kCommonWords), std::end(kCommonWords), lower) !=
           std::end(kCommonWords);
}

bool PaliShaped(std::u32string_view word) {
    if (StartsNoWord(word.front())) {
        return false;
    }
    const Sound last = SoundOf(word.back());
    if (last != Sound::vowel && last != Sound::niggahita) {
        return false;
    }
    for (std::size_t i = 0; i < word.size(); ++i) {
        const Sound sound = SoundOf(word[i]);
        if (sound == Sound::foreign) {
            return false;
        }
        if (i > 0 && sound == Sound::vowel && SoundOf(word[i - 1]) == Sound::vowel) {
            return false;
        }
        if (i > 0 && IsCapital(word[i]) && !IsCapital(word[i - 1])) {
            return false;
        }
    }
    return true;
}

// letters: the text as a scheme reads it.
WordEvidence WeighWords(std::u32string_view letters) {
    WordEvidence evidence;
    const auto add = [&evidence](const WordChance& chance) {
        evidence.logRatio += std::log(chance.pali / chance.other);
    };
    for (std::size_t at = 0; at < letters.size();) {
        if (SoundOf(letters[at]) == Sound::none) {
            ++at;
            continue;
        }
        std::size_t end = at;
        while (end < letters.size() && SoundOf(letters[end]) != Sound::none) {
            ++end;
        }
        const std::u32string_view word = letters.substr(at, end - at);
        at = end;
        if (word.size() < 2) {
            continue;  // "a", "I": too short to show anything
        }
        ++evidence.words;
        if (IsCommonWord(word)) {
            ++evidence.common;
            ++evidence.unlike;
            add(kCommonWord);
        } else if (PaliShaped(word)) {
            add(kPaliShaped);
        } else {
            ++evidence.unlike;
            add(kUnlikePali);
        }
    }
    return evidence;
}

// "41 of 52 words not shaped like Pali, 19 common words of other languages".
std::string DescribeWords(const WordEvidence& evidence) {
    if (evidence.words == 0) {
        return "no word to go by";
    }
    std::string text = std::to_string(evidence.unlike) + " of " + std::to_string(evidence.words) +
                       (evidence.words == 1 ? " word" : " words") + " not shaped like Pali";
    if (evidence.common > 0) {
        text += ", " + std::to_string(evidence.common) +
                (evidence.common == 1 ? " common word" : " common words") + " of other languages";
    }
    return text;
}

char32_t FirstCharacter(std::string_view utf8) {
    char32_t character = 0;
    return DecodeUtf8At(utf8, 0, &character) > 0 ? character : U'\uFFFD';
}

struct Letter {
    std::string_view unicode;  // UTF-8
    Kind kind = Kind::vowel;
    bool capital = false;
    double chance = 0;
};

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

// What each byte is in one font: one of its letters, or nothing.
struct FontBytes {
    const Scheme* scheme = nullptr;
    std::array<std::optional<Letter>, 256> letters;
};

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

struct FontScore {
    const FontBytes* font = nullptr;
    double logChance = 0;
    std::size_t letters = 0;
    std::size_t outside = 0;
};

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

std::string Count(std::string_view what, std::size_t n) {
    return std::string(what) + "\xC3\x97" + std::to_string(n);  // ×
}

// The letters that are most often in the text, "ā×412 ṃ×198 ṭ×51".
std::string MostUsed(const std::map<std::string_view, std::size_t>& counts) {
    std::vector<std::pair<std::string_view, std::size_t>> sorted(counts.begin(), counts.end());
    std::stable_sort(std::begin(sorted), std::end(sorted),
                     [](const auto& a, const auto& b) { return a.second > b.second; });
    std::string text;
    for (std::size_t i = 0; i < sorted.size() && i < 3; ++i) {
        text += (i ? " " : "") + Count(sorted[i].first, sorted[i].second);
    }
    return text;
}

std::vector<const Scheme*> AllBut(const Scheme* scheme) {
    std::vector<const Scheme*> others;
    for (const Scheme& s : Schemes()) {
        if (&s != scheme) {
            others.push_back(&s);
        }
    }
    return others;
}

std::optional<SchemeGuess> ByteOrderMark(std::string_view sample) {
    SchemeGuess guess;
    guess.scheme = &UnicodeScheme();
    guess.sure = true;
    if (sample.starts_with("\xEF\xBB\xBF")) {
        guess.evidence = "a UTF-8 byte-order mark";
    } else if (sample.starts_with("\xFF\xFE") || sample.starts_with("\xFE\xFF")) {
        guess.evidence = "a UTF-16 byte-order mark";
    } else {
        return std::nullopt;
    }
    return guess;
}

// Valid UTF-8 past ASCII is Unicode; nothing else is.
std::optional<SchemeGuess> AsUnicode(std::string_view sample) {
    std::map<std::string_view, std::size_t> letters;
    std::size_t multibyte = 0;
    std::size_t marks = 0;
    for (std::size_t at = 0; at < sample.size();) {
        if (static_cast<unsigned char>(sample[at]) < 0x80) {
            ++at;
            continue;
        }
        char32_t character = 0;
        const int length = DecodeUtf8At(sample, at, &character);
        if (length < 0) {
            break;  // cut short by the end of the sample
        }
        if (length == 0) {
            return std::nullopt;
        }
        ++multibyte;
        const std::string_view text = sample.substr(at, static_cast<std::size_t>(length));
        // The combining macron, dot below, dot above and tilde of decomposed Pali letters.
        if (character == 0x0304 || character == 0x0323 || character == 0x0307 ||
            character == 0x0303) {
            ++marks;
        }
        for (const Substitution& row : UnicodeScheme().table) {
            if (row.replacement == text) {
                ++letters[row.replacement];
                break;
            }
        }
        if (character == 0x1E41 || character == 0x1E40) {
            ++letters[text];
        }
        at += static_cast<std::size_t>(length);
    }
    if (multibyte == 0) {
        return std::nullopt;
    }
    SchemeGuess guess;
    guess.scheme = &UnicodeScheme();
    guess.sure = !letters.empty() || marks > 0;
    guess.evidence = MostUsed(letters);
    if (marks > 0) {
        guess.evidence += (guess.evidence.empty() ? "" : " ") + Count("combining marks", marks);
    }
    guess.evidence += guess.sure ? ", valid UTF-8" : "valid UTF-8 without Pali letters";
    return guess;
}

// The text as the typed scheme reads it: its patterns as the letters they stand for, and any
// character past ASCII (in a document's text) as itself.
std::u32string TypedLetters(std::string_view text) {
    std::u32string letters;
    letters.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        if (static_cast<unsigned char>(text[at]) >= 0x80) {
            char32_t character = 0;
            const int length = DecodeUtf8At(text, at, &character);
            letters += length > 0 ? character : U'\uFFFD';
            at += length > 0 ? static_cast<std::size_t>(length) : 1;
            continue;
        }
        const auto row = std::find_if(
            std::begin(UnicodeScheme().table), std::end(UnicodeScheme().table),
            [&](const Substitution& r) { return text.compare(at, 2, r.pattern) == 0; });
        if (row != std::end(UnicodeScheme().table)) {
            letters += FirstCharacter(row->replacement);
            at += 2;
        } else {
            letters += static_cast<char32_t>(text[at]);
            ++at;
        }
    }
    return letters;
}

std::string NotPaliEvidence(std::string prefix, const WordEvidence& words) {
    return (prefix.empty() ? "" : prefix + ", ") + DescribeWords(words);
}

SchemeGuess NotPali(std::string evidence, const WordEvidence& words) {
    SchemeGuess guess;
    guess.notPali = true;
    guess.sure = words.logRatio <= -kSureMargin;
    guess.evidence = std::move(evidence);
    return guess;
}

// text: ASCII, or in a document UTF-8 that may hold other characters beside typed Pali.
SchemeGuess AsTyped(std::string_view text) {
    std::map<std::string_view, std::size_t> patterns;
    std::size_t total = 0;
    for (std::size_t at = 0; at + 1 < text.size(); ++at) {
        for (const Substitution& row : UnicodeScheme().table) {
            if (text.compare(at, 2, row.pattern) == 0) {
                ++patterns[row.pattern];
                ++total;
                ++at;
                break;
            }
        }
    }
    SchemeGuess guess;
    guess.scheme = &TypedScheme();
    if (total == 0) {
        // Every scheme reads plain ASCII as it stands.
        guess.sure = true;
        guess.alike = AllBut(&TypedScheme());
        guess.evidence = "ASCII without typed patterns, which every scheme reads the same";
        return guess;
    }
    // A pattern or two in words of another language ("bazaar", a quote before "no") is no Pali.
    const WordEvidence words = WeighWords(TypedLetters(text.substr(0, kWordSample)));
    if (words.logRatio <= 0) {
        return NotPali(NotPaliEvidence(MostUsed(patterns), words), words);
    }
    guess.sure = total >= 2 && words.logRatio >= kSureMargin;
    const bool ascii = std::none_of(std::begin(text), std::end(text),
                                    [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
    guess.evidence = MostUsed(patterns) + ", " + (ascii ? "ASCII only" : DescribeWords(words));
    return guess;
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

std::string Hex(std::size_t byte) {
    char text[8];
    std::snprintf(text, sizeof text, "0x%02X", static_cast<unsigned>(byte & 0xFF));
    return text;
}

// "0xF1 is ṭ in csx, ñ in skt-times": the commonest byte that the two read differently.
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

// The text as a font reads it; a byte that is none of its letters is its Windows-1252 character.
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

// "ü×6 ö×2 ß×1 in Windows-1252": the bytes past ASCII as that code page shows them.
std::string AsWindows1252(const std::array<std::size_t, 256>& seen) {
    std::map<std::string_view, std::size_t> counts;
    static const std::array<std::string, 256> characters = [] {
        std::array<std::string, 256> all;
        for (std::size_t byte = 0x80; byte < 256; ++byte) {
            AppendUtf8(all[byte], Windows1252ToUnicode(static_cast<unsigned char>(byte)));
        }
        return all;
    }();
    for (std::size_t byte = 0x80; byte < 256; ++byte) {
        if (seen[byte] > 0) {
            counts[characters[byte]] += seen[byte];
        }
    }
    return MostUsed(counts) + " in Windows-1252";
}

SchemeGuess AsFont(std::string_view sample) {
    std::array<std::size_t, 256> seen{};
    for (const char c : sample) {
        ++seen[static_cast<unsigned char>(c)];
    }
    std::vector<FontScore> scores;
    for (const FontBytes& font : Fonts()) {
        scores.push_back(Score(font, sample));
    }
    std::stable_sort(
        std::begin(scores), std::end(scores),
        [](const FontScore& a, const FontScore& b) { return a.logChance > b.logChance; });
    const FontScore& best = scores.front();
    SchemeGuess guess;
    double margin = INFINITY;
    for (std::size_t i = 1; i < scores.size(); ++i) {
        if (ReadAlike(*best.font, *scores[i].font, seen)) {
            guess.alike.push_back(scores[i].font->scheme);
        } else {
            margin = std::min(margin, best.logChance - scores[i].logChance);
        }
    }
    std::map<std::string_view, std::size_t> letters;
    for (std::size_t byte = 0x80; byte < 256; ++byte) {
        if (seen[byte] > 0 && best.font->letters[byte]) {
            letters[best.font->letters[byte]->unicode] += seen[byte];
        }
    }
    guess.evidence =
        MostUsed(letters) + ", " +
        (best.outside == 0 ? std::string("no byte outside the font")
                           : std::to_string(best.outside) +
                                 (best.outside == 1 ? " byte" : " bytes") + " outside the font");
    // Whether the words read as Pali in any font: the bytes may be the letters of another language.
    const std::string_view start = sample.substr(0, kWordSample);
    const WordEvidence bestWords = WeighWords(FontLetters(*best.font, start));
    const bool decided = best.letters >= 2 * best.outside + 1 && margin >= kLikelyMargin;
    WordEvidence likeliestWords = bestWords;
    for (std::size_t i = 1; i < scores.size() && !decided; ++i) {
        const WordEvidence words = WeighWords(FontLetters(*scores[i].font, start));
        if (words.logRatio > likeliestWords.logRatio) {
            likeliestWords = words;
        }
    }
    // A font changes every byte past ASCII: its reading needs words to show it, where a guess
    // between fonts that cannot tell them apart is told as such.
    if (decided ? bestWords.logRatio < kLikelyMargin : likeliestWords.logRatio <= -kLikelyMargin) {
        const WordEvidence& words = decided ? bestWords : likeliestWords;
        return NotPali(NotPaliEvidence(AsWindows1252(seen), words), words);
    }
    if (!decided) {
        // Too little that is Pali, or another font nearly as likely: no guess.
        for (const FontScore& score : scores) {
            if (best.logChance - score.logChance < kLikelyMargin &&
                (&score == &best || !ReadAlike(*best.font, *score.font, seen))) {
                guess.rivals.push_back(score.font->scheme);
            }
        }
        if (guess.rivals.size() < 2) {
            guess.rivals.push_back(scores[1].font->scheme);
        }
        guess.alike.clear();
        const FontBytes* second = nullptr;
        for (const FontBytes& font : Fonts()) {
            if (font.scheme == guess.rivals[1]) {
                second = &font;
            }
        }
        guess.difference = Difference(*best.font, *second, seen);
        return guess;
    }
    guess.scheme = best.font->scheme;
    guess.sure = margin >= kSureMargin && bestWords.logRatio >= kSureMargin;
    return guess;
}

}  // namespace

SchemeGuess DetectScheme(std::string_view sample) {
    if (std::optional<SchemeGuess> guess = DetectScript(sample)) {  // Sinhala, Thai, ...
        return *guess;
    }
    if (std::optional<SchemeGuess> guess = ByteOrderMark(sample)) {
        return *guess;
    }
    if (std::none_of(std::begin(sample), std::end(sample),
                     [](char c) { return static_cast<unsigned char>(c) >= 0x80; })) {
        return AsTyped(sample);
    }
    if (std::optional<SchemeGuess> guess = AsUnicode(sample)) {
        return *guess;
    }
    return AsFont(sample);
}

SchemeGuess DetectTypedText(std::string_view text) {
    SchemeGuess guess;
    if (std::optional<SchemeGuess> unicode = AsUnicode(text); unicode && unicode->sure) {
        return guess;  // its Pali is in Unicode already
    }
    guess = AsTyped(text);
    if (!guess.alike.empty()) {
        return {};  // no pattern: nothing that the typed scheme reads otherwise
    }
    return guess;
}

std::string RivalNames(const SchemeGuess& guess) {
    std::string names;
    for (std::size_t i = 0; i < guess.rivals.size(); ++i) {
        names += i == 0                         ? ""
                 : i + 1 == guess.rivals.size() ? (guess.rivals.size() == 2 ? " from " : " or ")
                                                : ", ";
        names += guess.rivals[i]->name;
    }
    return names;
}

std::string NotPaliMessage(const std::string& file, const std::string& giveFrom) {
    return file + " does not look like Pali in any of the schemes: " + giveFrom;
}

std::string UndecidedMessage(const SchemeGuess& guess, const std::string& file,
                             const std::string& giveFrom) {
    return "cannot tell " + RivalNames(guess) + " in " + file +
           (guess.difference.empty() ? "" : " (" + guess.difference + ")") + ": " + giveFrom;
}

}  // namespace akkharin
