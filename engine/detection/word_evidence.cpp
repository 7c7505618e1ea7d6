#include "detection/word_evidence.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace akkharin::detection {

namespace {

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

}  // namespace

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

}  // namespace akkharin::detection
