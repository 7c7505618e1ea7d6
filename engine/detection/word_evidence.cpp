#include "detection/word_evidence.h"

#include <algorithm>
#include <array>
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
// A word with a letter that Pali does not have (é, ü, ś, ō): in Pali a name, a misprint or a
// word of a note; in the languages that have such letters a good part of their words.
constexpr WordChance kLetterPaliLacks = {0.003, 0.3};

// Short words of English, German, French, Swedish, Spanish, Italian, Portuguese, Indonesian,
// Dutch, Swahili, Hawaiian and of Japanese in Roman letters that are no Pali word (checked against
// the labelled Pali and the editions of tests/detection; "la", "ka", "ga" and "ya" are syllables
// of its alphabet, and "te", "me", "no", "na", "ko" and "he" are Pali words).
constexpr std::string_view kCommonWords[] = {
    "the",   "and",   "of",    "to",     "is",     "that",    "for",  "with",    "was",   "are",
    "not",   "but",   "from",  "this",   "have",   "in",      "it",   "you",     "he",    "be",
    "by",    "at",    "or",    "an",     "his",    "her",     "they", "we",      "were",  "had",
    "has",   "their", "which", "would",  "there",  "been",    "what", "can",     "will",  "der",
    "die",   "das",   "und",   "ist",    "nicht",  "mit",     "den",  "dem",     "ein",   "eine",
    "einen", "zu",    "von",   "auf",    "sich",   "ich",     "sie",  "es",      "wir",   "des",
    "im",    "bei",   "auch",  "als",    "noch",   "nach",    "wie",  "aus",     "oder",  "sind",
    "wird",  "les",   "et",    "est",    "du",     "un",      "une",  "que",     "qui",   "dans",
    "pour",  "pas",   "sur",   "au",     "avec",   "il",      "elle", "nous",    "vous",  "par",
    "ou",    "och",   "att",   "det",    "som",    "ett",     "av",   "jag",     "har",   "inte",
    "med",   "var",   "till",  "om",     "han",    "hon",     "kan",  "la",      "el",    "de",
    "en",    "los",   "las",   "por",    "con",    "del",     "una",  "para",    "como",  "di",
    "che",   "per",   "non",   "sono",   "della",  "le",      "uma",  "os",      "com",   "do",
    "yang",  "dan",   "ini",   "itu",    "dengan", "untuk",   "dari", "tidak",   "akan",  "het",
    "een",   "van",   "zijn",  "voor",   "niet",   "ook",     "maar", "wordt",   "zich",  "kwa",
    "za",    "wa",    "ni",    "katika", "kama",   "hii",     "ke",   "ua",      "ia",    "kekahi",
    "nga",   "hoki",  "ana",   "whai",   "desu",   "deshita", "masu", "mashita", "imasu", "wo",
    "kara",  "made",  "se",    "je",     "jsou",   "pro",     "ze",
};

// The letters of Sanskrit in Roman letters (IAST) that Pali does not have: what tells Sanskrit,
// which has every letter of Pali beside them.
struct SanskritLetter {
    char32_t small;
    char32_t capital;
};
constexpr SanskritLetter kSanskritLetters[] = {
    {0x015B, 0x015A},  // ś
    {0x1E63, 0x1E62},  // ṣ
    {0x1E5B, 0x1E5A},  // ṛ
    {0x1E5D, 0x1E5C},  // ṝ
    {0x1E39, 0x1E38},  // ḹ
    {0x1E25, 0x1E24},  // ḥ
};

// The Pali letters that decomposed text writes as a letter and a combining mark, and the letter
// they make: the long vowels, the letters with a dot below or above, and ñ.
struct Composed {
    char32_t base;
    char32_t mark;
    char32_t letter;
};
constexpr Composed kComposed[] = {
    {U'a', 0x0304, 0x0101}, {U'A', 0x0304, 0x0100}, {U'i', 0x0304, 0x012B}, {U'I', 0x0304, 0x012A},
    {U'u', 0x0304, 0x016B}, {U'U', 0x0304, 0x016A}, {U'm', 0x0323, 0x1E43}, {U'M', 0x0323, 0x1E42},
    {U'm', 0x0307, 0x1E41}, {U'M', 0x0307, 0x1E40}, {U't', 0x0323, 0x1E6D}, {U'T', 0x0323, 0x1E6C},
    {U'd', 0x0323, 0x1E0D}, {U'D', 0x0323, 0x1E0C}, {U'n', 0x0323, 0x1E47}, {U'N', 0x0323, 0x1E46},
    {U'n', 0x0307, 0x1E45}, {U'N', 0x0307, 0x1E44}, {U'l', 0x0323, 0x1E37}, {U'L', 0x0323, 0x1E36},
    {U'n', 0x0303, 0x00F1}, {U'N', 0x0303, 0x00D1},
};

// The ʻokina of Hawaiian and the other modifier letters are letters Pali does not have.
constexpr char32_t kOkina = 0x02BB;

// foreign: one of the Roman letters Pali does not have (f, q, w, x, z); lacking: any other letter
// that Pali does not have (é, ü, ś, ō, a letter with a combining mark that is not Pali's).
enum class Sound { vowel, niggahita, consonant, foreign, lacking, none };

// What a character is in a word: a Pali vowel, the niggahita, a Pali consonant, a letter Pali does
// not have, or no letter (which ends the word: a space, punctuation, a digit).
constexpr Sound SoundOfAny(char32_t c) {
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
        case 0x1E3A:  // Ḻ ḻ, which some Pali texts have for ḷ
        case 0x1E3B:
            return Sound::consonant;  // ñ ṅ ṇ ṭ ḍ ḷ
        default:
            break;
    }
    // The letters of Latin, Greek and Cyrillic scripts; the rest is punctuation and symbols here.
    const bool letter = (c >= 0xC0 && c <= 0x24F && c != 0xD7 && c != 0xF7) ||
                        (c >= 0x370 && c <= 0x52F) || (c >= 0x1E00 && c <= 0x1EFF) ||
                        (c >= 0x0300 && c <= 0x036F) || c == kOkina;
    return letter ? Sound::lacking : Sound::none;
}

// The same, looked up for the characters Roman text is mostly written in (ASCII to Latin
// Extended-A, and the letters with dots), since every character of a text is asked about.
template <char32_t kFirst, std::size_t kCount>
constexpr std::array<Sound, kCount> SoundsFrom() {
    std::array<Sound, kCount> sounds{};
    for (std::size_t i = 0; i < kCount; ++i) {
        sounds[i] = SoundOfAny(kFirst + static_cast<char32_t>(i));
    }
    return sounds;
}
constexpr auto kLatinSounds = SoundsFrom<0, 0x180>();
constexpr auto kDottedSounds = SoundsFrom<0x1E00, 0x100>();

inline Sound SoundOf(char32_t c) {
    if (c < kLatinSounds.size()) {
        return kLatinSounds[c];
    }
    if (c >= 0x1E00 && c - 0x1E00 < kDottedSounds.size()) {
        return kDottedSounds[c - 0x1E00];
    }
    return SoundOfAny(c);
}

// ā ī ū and their capitals.
bool IsLong(char32_t c) {
    return c == 0x0100 || c == 0x0101 || c == 0x012A || c == 0x012B || c == 0x016A || c == 0x016B;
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

// The small letter of a capital of Roman Pali.
char32_t Small(char32_t c) {
    if (c >= U'A' && c <= U'Z') {
        return c | 0x20;
    }
    return c == 0xD1 ? 0xF1 : IsCapital(c) ? c + 1 : c;
}

// Whether two consonants side by side are a cluster Pali writes: a consonant doubled, a stop and
// its aspirate's h, a nasal before a stop of its row, any consonant but r before y, r, l or v, or
// one of the pairs below. Where Sanskrit has another (dharma, bhikṣu, āpnoti), Pali doubles,
// parts or changes it (dhamma, bhikkhu, pāpuṇāti), as English words mostly break it too.
bool PaliCluster(char32_t first, char32_t second) {
    constexpr std::u32string_view kStops = U"kgcjṭḍtdpb";
    constexpr std::u32string_view kSemivowels = U"yrlv";
    constexpr std::u32string_view kPairs[] = {
        U"ṅk", U"ṅg", U"ñc", U"ñj", U"ṇṭ", U"ṇḍ", U"nt", U"nd", U"mp", U"mb",  // nasal, stop
        U"sm", U"sn", U"sv", U"hm", U"hn", U"hy", U"hv", U"hl",                // tasmā, brahma
        U"ṇh", U"nh", U"mh", U"yh", U"lh", U"ḷh", U"vh",                       // taṇhā, amhe
    };
    if (first == second) {
        return first != U'r' && first != U'h';
    }
    if (second == U'h' && kStops.find(first) != std::u32string_view::npos) {
        return true;
    }
    if (first != U'r' && kSemivowels.find(second) != std::u32string_view::npos) {
        return true;
    }
    const char32_t pair[] = {first, second};
    return std::find(std::begin(kPairs), std::end(kPairs), std::u32string_view(pair, 2)) !=
           std::end(kPairs);
}

bool PaliShaped(std::u32string_view word) {
    if (StartsNoWord(word.front())) {
        return false;
    }
    // A final m is the niggahita of Pali written without its marks ("Buddham saranam gacchami");
    // a word written with them has its dotted letter.
    const Sound last = SoundOf(word.back());
    const bool unmarked =
        std::all_of(word.begin(), word.end(), [](char32_t c) { return c < 0x80; });
    if (last != Sound::vowel && last != Sound::niggahita &&
        !(unmarked && (word.back() | 0x20) == U'm')) {
        return false;
    }
    for (std::size_t i = 0; i < word.size(); ++i) {
        const Sound sound = SoundOf(word[i]);
        if (sound == Sound::foreign || sound == Sound::lacking) {
            return false;
        }
        if (i > 0 && sound == Sound::vowel && SoundOf(word[i - 1]) == Sound::vowel) {
            return false;
        }
        if (i > 0 && IsCapital(word[i]) && !IsCapital(word[i - 1])) {
            return false;
        }
        if (i > 0 && sound == Sound::consonant && SoundOf(word[i - 1]) == Sound::consonant &&
            !PaliCluster(Small(word[i - 1]), Small(word[i]))) {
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
        bool lacking = false;
        while (end < letters.size() && SoundOf(letters[end]) != Sound::none) {
            if (SoundOf(letters[end]) == Sound::lacking) {
                lacking = true;
                ++evidence.lacking[letters[end]];
                evidence.sanskrit += IsSanskritLetter(letters[end]) ? 1 : 0;
            }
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
        } else if (lacking) {
            ++evidence.unlike;
            add(kLetterPaliLacks);
        } else if (PaliShaped(word)) {
            add(kPaliShaped);
        } else {
            ++evidence.unlike;
            add(kUnlikePali);
        }
    }
    return evidence;
}

std::u32string UnicodeLetters(std::string_view utf8) {
    std::u32string letters;
    letters.reserve(utf8.size());
    for (std::size_t at = 0; at < utf8.size();) {
        char32_t c = 0;
        const int length = DecodeUtf8At(utf8, at, &c);
        if (length <= 0) {
            break;  // a character cut at the end of the sample
        }
        at += static_cast<std::size_t>(length);
        if (!letters.empty() && c >= 0x0300 && c <= 0x036F) {
            const auto composed = std::find_if(
                std::begin(kComposed), std::end(kComposed),
                [&](const Composed& row) { return row.base == letters.back() && row.mark == c; });
            if (composed != std::end(kComposed)) {
                letters.back() = composed->letter;
                continue;
            }
        }
        letters += c;
    }
    return letters;
}

bool IsSanskritLetter(char32_t c) {
    return std::any_of(
        std::begin(kSanskritLetters), std::end(kSanskritLetters),
        [c](const SanskritLetter& row) { return row.small == c || row.capital == c; });
}

namespace {

bool IsSpace(char32_t c) {
    return c == U' ' || c == U'\t' || c == U'\r' || c == U'\n' || c == 0xA0 || c == 0x3000 ||
           (c >= 0x2000 && c <= 0x200A);
}

bool IsApostrophe(char32_t c) {
    return c == U'\'' || c == 0x2019;
}

// A run of characters between spaces that is an address, not words: a URL or an e-mail address.
bool IsAddress(std::u32string_view run) {
    return run.find(U"://") != std::u32string_view::npos ||
           run.find(U"www.") != std::u32string_view::npos ||
           (run.find(U'@') != std::u32string_view::npos &&
            run.find(U'.') != std::u32string_view::npos);
}

}  // namespace

void FindWordsNotPali(std::u32string_view text,
                      std::vector<std::pair<std::size_t, std::size_t>>& found) {
    for (std::size_t at = 0; at < text.size();) {
        // Most of a Pali text is Pali's letters and spaces: those are passed over at once.
        if (IsSpace(text[at])) {
            ++at;
            continue;
        }
        std::size_t end = at;
        bool punctuated = false;  // by what an address holds
        while (end < text.size() && !IsSpace(text[end])) {
            punctuated = punctuated || text[end] == U'.' || text[end] == U'@';
            ++end;
        }
        const std::u32string_view run = text.substr(at, end - at);
        if (punctuated && IsAddress(run)) {
            found.emplace_back(at, end);
            at = end;
            continue;
        }
        for (std::size_t i = at; i < end;) {
            if (SoundOf(text[i]) == Sound::none) {
                ++i;
                continue;
            }
            std::size_t last = i;
            while (last < end && SoundOf(text[last]) != Sound::none) {
                ++last;
            }
            const bool elided = last < end && IsApostrophe(text[last]);
            // A word shaped like Pali may still be a common word of another language that Pali
            // has not ("have", "made"): the notes of a chant are English, not Pali. A syllable of
            // two letters is left to its shape, "la" and "de" being the alphabet's too.
            const std::u32string_view word = text.substr(i, last - i);
            if (!CanBePaliWord(word, elided) || (word.size() > 2 && IsCommonWord(word))) {
                found.emplace_back(i, last);
            }
            i = last;
        }
        at = end;
    }
}

bool IsWordLetter(char32_t c) {
    return SoundOf(c) != Sound::none;
}

bool CanBePaliWord(std::u32string_view word, bool elided) {
    // A word may start with any letter here: the alphabet's syllables (ṅa, ṇa, ḷa) are written
    // too.
    if (word.empty()) {
        return false;
    }
    Sound before = Sound::none;
    char32_t previous = 0;
    bool capitalBefore = true;
    for (const char32_t c : word) {
        const Sound sound = SoundOf(c);
        const bool capital = IsCapital(c);
        // A letter Pali does not have, a capital after a small letter, or two short vowels side
        // by side, which Pali joins or parts with a consonant ("see", "Kyoto"); a long one may
        // follow a vowel where a compound's words meet (the Sixth Council text's
        // viparāmosaālopa), and no English word has one.
        const bool hiatus =
            sound == Sound::vowel && before == Sound::vowel && !IsLong(c) && !IsLong(previous);
        if (sound == Sound::foreign || sound == Sound::lacking || (capital && !capitalBefore) ||
            hiatus) {
            return false;
        }
        before = sound;
        previous = c;
        capitalBefore = capital;
    }
    // The Pali Text Society writes the niggahita before a vowel as m ("karaṇīyam atthakusalena");
    // a consonant before an apostrophe has lost its vowel ("c' assa", "yāvat' assa").
    return before == Sound::vowel || before == Sound::niggahita || elided ||
           (word.size() > 1 && (word.back() == U'm' || word.back() == U'M'));
}

bool IsAlphabetRun(std::u32string_view letters) {
    // The alphabet in its order, the niggahita written either way.
    static constexpr std::u32string_view kAlphabet[] = {
        U"a",   U"ā",  U"i",   U"ī",   U"u",   U"ū",   U"e",  U"o",   U"ka",  U"kha", U"ga",
        U"gha", U"ṅa", U"ca",  U"cha", U"ja",  U"jha", U"ña", U"ṭa",  U"ṭha", U"ḍa",  U"ḍha",
        U"ṇa",  U"ta", U"tha", U"da",  U"dha", U"na",  U"pa", U"pha", U"ba",  U"bha", U"ma",
        U"ya",  U"ra", U"la",  U"va",  U"sa",  U"ha",  U"ḷa", U"aṃ",  U"aṅ"};
    std::vector<std::u32string> words;
    for (std::size_t at = 0; at < letters.size();) {
        if (!IsWordLetter(letters[at])) {
            ++at;
            continue;
        }
        std::u32string word;
        for (; at < letters.size() && IsWordLetter(letters[at]); ++at) {
            const char32_t c = Small(letters[at]);
            word += c == 0x1E41 ? 0x1E43 : c;  // ṁ as ṃ
        }
        words.push_back(std::move(word));
    }
    if (words.size() < 3) {
        return false;
    }
    const auto* const first = std::find(std::begin(kAlphabet), std::end(kAlphabet), words.front());
    if (first == std::end(kAlphabet) ||
        static_cast<std::size_t>(std::end(kAlphabet) - first) < words.size()) {
        return false;
    }
    return std::equal(words.begin(), words.end(), first);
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
