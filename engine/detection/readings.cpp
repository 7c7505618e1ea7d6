// The readings a text's bytes are weighed by: a script's letters, a byte-order mark, Unicode, the
// typed scheme, each font, and none of them (no Pali at all).

#include <algorithm>
#include <cmath>
#include <iterator>
#include <map>
#include <optional>
#include <utility>

#include "detection/detection_messages.h"
#include "detection/font_scores.h"
#include "detection/scheme_detection.h"
#include "detection/script_detection.h"
#include "detection/word_evidence.h"
#include "unicode_text.h"

namespace akkharin {

namespace {

using namespace detection;

std::vector<const Scheme*> AllBut(const Scheme* scheme) {
    std::vector<const Scheme*> others;
    for (const Scheme& s : Schemes()) {
        if (&s != scheme) {
            others.push_back(&s);
        }
    }
    return others;
}

// The Pali letters of UTF-8 text, and the combining marks of decomposed ones; none when the text
// is not UTF-8.
struct UnicodeLetterCount {
    std::map<std::string_view, std::size_t> letters;
    std::size_t marks = 0;
    std::size_t beyondAscii = 0;  // characters past ASCII
};

std::optional<UnicodeLetterCount> CountUnicodeLetters(std::string_view sample) {
    UnicodeLetterCount count;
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
        ++count.beyondAscii;
        const std::string_view text = sample.substr(at, static_cast<std::size_t>(length));
        // The combining macron, dot below, dot above and tilde of decomposed Pali letters.
        if (character == 0x0304 || character == 0x0323 || character == 0x0307 ||
            character == 0x0303) {
            ++count.marks;
        }
        for (const Substitution& row : UnicodeScheme().table) {
            if (row.replacement == text) {
                ++count.letters[row.replacement];
                break;
            }
        }
        if (character == 0x1E41 || character == 0x1E40) {
            ++count.letters[text];
        }
        at += static_cast<std::size_t>(length);
    }
    return count;
}

// The text of a UTF-16 sample after its byte-order mark, as UTF-8; a unit cut at the end is left
// out, a surrogate without its partner is U+FFFD.
std::string Utf16AsUtf8(std::string_view sample) {
    const bool little = sample.starts_with("\xFF\xFE");
    std::string text;
    text.reserve(sample.size());
    const auto unit = [&](std::size_t at) -> char32_t {
        const auto first = static_cast<unsigned char>(sample[at]);
        const auto second = static_cast<unsigned char>(sample[at + 1]);
        return little ? static_cast<char32_t>(first | (second << 8))
                      : static_cast<char32_t>((first << 8) | second);
    };
    for (std::size_t at = 2; at + 1 < sample.size(); at += 2) {
        char32_t c = unit(at);
        if (c >= 0xD800 && c <= 0xDBFF && at + 3 < sample.size()) {
            const char32_t low = unit(at + 2);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
                at += 2;
            }
        }
        AppendUtf8(text, c >= 0xD800 && c <= 0xDFFF ? U'\uFFFD' : c);
    }
    return text;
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

// Text in Unicode (UTF-8, or UTF-16 read as UTF-8; form says which): Pali letters in Unicode,
// typed Pali among punctuation past ASCII, plain ASCII, or no Pali at all, by the letters Pali
// does not have and the shape of its words.
SchemeGuess AsUnicodeText(std::string_view text, const UnicodeLetterCount& count,
                          std::string_view form) {
    const bool utf16 = form == "UTF-16";
    const bool paliLetters = !count.letters.empty() || count.marks > 0;
    if (!paliLetters && !utf16) {
        SchemeGuess typed = AsTyped(text);
        if (typed.alike.empty()) {
            return typed;  // typed patterns: typed Pali, or a stray one in another language
        }
    }
    const WordEvidence words = WeighWords(UnicodeLetters(text.substr(0, kWordSample)));
    if (words.logRatio <= -kLikelyMargin) {
        return NotPali(NotPaliEvidence(LackingLetters(words), words) + (utf16 ? ", in UTF-16" : ""),
                       words);
    }
    SchemeGuess guess;
    if (count.beyondAscii == 0 && !utf16) {
        // Every scheme reads plain ASCII as it stands.
        guess.scheme = &TypedScheme();
        guess.sure = true;
        guess.alike = AllBut(&TypedScheme());
        guess.evidence = "ASCII without typed patterns, which every scheme reads the same";
        return guess;
    }
    guess.scheme = &UnicodeScheme();
    guess.sure = paliLetters;
    guess.evidence = MostUsed(count.letters);
    if (count.marks > 0) {
        guess.evidence +=
            (guess.evidence.empty() ? "" : " ") + Count("combining marks", count.marks);
    }
    const std::string valid = utf16 ? "UTF-16" : "valid UTF-8";
    guess.evidence += paliLetters ? ", " + valid : valid + " without Pali letters";
    return guess;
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

// The characters a paste brings that are no letter of a font's text: dropped from its bytes; and
// the ligatures a PDF or a word processor made, which are their letters again.
constexpr char32_t kFormatCharacters[] = {0x200B, 0x200C, 0x200D, 0x2060, 0xFEFF};
struct Ligature {
    char32_t character;
    std::string_view letters;
};
constexpr Ligature kLigatures[] = {
    {0xFB00, "ff"},  {0xFB01, "fi"}, {0xFB02, "fl"}, {0xFB03, "ffi"},
    {0xFB04, "ffl"}, {0xFB05, "st"}, {0xFB06, "st"},
};
// At most this many characters of a paste may be in none of the fonts (a stray one), and this
// share of the words a font reads may be unlike Pali, for the paste to be read as that font.
constexpr std::size_t kMostStrays = 1;
constexpr std::size_t kMostUnlikeInFour = 1;

// How many words (of one letter or more) a short text holds, and how many of them can be Pali.
struct PasteWords {
    std::size_t words = 0;
    std::size_t pali = 0;
};

PasteWords WeighPasteWords(std::u32string_view letters) {
    PasteWords counted;
    for (std::size_t at = 0; at < letters.size();) {
        if (!IsWordLetter(letters[at])) {
            ++at;
            continue;
        }
        std::size_t end = at;
        while (end < letters.size() && IsWordLetter(letters[end])) {
            ++end;
        }
        const bool elided =
            end < letters.size() && (letters[end] == U'\'' || letters[end] == 0x2019);
        ++counted.words;
        counted.pali += CanBePaliWord(letters.substr(at, end - at), elided) ? 1 : 0;
        at = end;
    }
    return counted;
}

// Whether a character is one of Pali's letters as Unicode writes them.
bool IsUnicodePaliLetter(char32_t c) {
    std::string text;
    AppendUtf8(text, c);
    return c == 0x1E41 || c == 0x1E40 ||
           std::any_of(std::begin(UnicodeScheme().table), std::end(UnicodeScheme().table),
                       [&](const Substitution& row) { return row.replacement == text; });
}

// The bytes a font's text was, when it is pasted as the Windows-1252 characters they show as
// before the font is applied; none when the text is Unicode Pali (it holds Pali letters beyond
// Windows-1252, or its every letter past ASCII is Pali's, as in pañca and Añña, whatever a font
// would make of those bytes) or more than a stray character that no font has.
std::optional<std::string> PastedBytes(std::string_view utf8) {
    std::string bytes;
    bytes.reserve(utf8.size());
    std::size_t strays = 0;
    bool onlyPali = true;  // every character past ASCII is a Pali letter
    for (std::size_t at = 0; at < utf8.size();) {
        char32_t c = 0;
        const int length = DecodeUtf8At(utf8, at, &c);
        if (length <= 0) {
            break;
        }
        at += static_cast<std::size_t>(length);
        if (const int byte = UnicodeToWindows1252(c); byte >= 0) {
            onlyPali = onlyPali && (byte < 0x80 || IsUnicodePaliLetter(c));
            bytes.push_back(static_cast<char>(byte));
            continue;
        }
        if (std::find(std::begin(kFormatCharacters), std::end(kFormatCharacters), c) !=
            std::end(kFormatCharacters)) {
            continue;
        }
        const auto ligature = std::find_if(std::begin(kLigatures), std::end(kLigatures),
                                           [c](const Ligature& row) { return row.character == c; });
        if (ligature != std::end(kLigatures)) {
            bytes += ligature->letters;
            continue;
        }
        if (IsUnicodePaliLetter(c) || ++strays > kMostStrays) {
            return std::nullopt;
        }
        onlyPali = false;
    }
    if (onlyPali) {
        return std::nullopt;
    }
    return bytes;
}

}  // namespace

SchemeGuess DetectPastedText(std::string_view text) {
    SchemeGuess unicode = DetectScheme(text);
    if (unicode.scheme != nullptr && unicode.scheme->IsScript()) {
        return unicode;
    }
    const std::optional<std::string> bytes = PastedBytes(text);
    if (!bytes || std::none_of(bytes->begin(), bytes->end(),
                               [](char c) { return static_cast<unsigned char>(c) >= 0x80; })) {
        return unicode;
    }
    std::array<std::size_t, 256> seen{};
    for (const char c : *bytes) {
        ++seen[static_cast<unsigned char>(c)];
    }
    // The fonts in which the bytes read as Pali, every word or nearly shaped like a Pali word,
    // the likeliest first.
    struct Reading {
        FontScore score;
        PasteWords words;
        bool alphabet = false;
    };
    std::vector<Reading> readings;
    for (const FontBytes& font : Fonts()) {
        const FontScore score = Score(font, *bytes);
        const std::u32string letters = FontLetters(font, *bytes);
        const PasteWords words = WeighPasteWords(letters);
        if (score.letters > 0 && words.words > 0 &&
            4 * (words.words - words.pali) <= kMostUnlikeInFour * words.words) {
            readings.push_back({score, words, IsAlphabetRun(letters)});
        }
    }
    if (readings.empty()) {
        return unicode;
    }
    // A row of the alphabet's syllables is told by its order alone: the letters' odds cannot tell
    // which font's ña or ṭa a single syllable holds.
    std::stable_sort(readings.begin(), readings.end(), [](const Reading& a, const Reading& b) {
        return a.alphabet != b.alphabet ? a.alphabet : a.score.logChance > b.score.logChance;
    });
    const FontBytes& best = *readings.front().score.font;
    SchemeGuess guess;
    guess.scheme = best.scheme;
    guess.windows1252 = true;
    std::map<std::string_view, std::size_t> letters;
    for (std::size_t byte = 0x80; byte < 256; ++byte) {
        if (seen[byte] > 0 && best.letters[byte]) {
            letters[best.letters[byte]->unicode] += seen[byte];
        }
    }
    const PasteWords& words = readings.front().words;
    guess.evidence = MostUsed(letters) + " as the font's bytes in Windows-1252, " +
                     std::to_string(words.pali) + " of " + std::to_string(words.words) +
                     (words.words == 1 ? " word" : " words") + " shaped like Pali";
    for (const FontBytes& font : Fonts()) {
        if (&font != &best && ReadAlike(best, font, seen)) {
            guess.alike.push_back(font.scheme);
        }
    }
    for (std::size_t i = 1; i < readings.size(); ++i) {
        if (!ReadAlike(best, *readings[i].score.font, seen)) {
            guess.rivals.push_back(readings[i].score.font->scheme);
        }
    }
    guess.rivals.push_back(&UnicodeScheme());
    return guess;
}

SchemeGuess DetectScheme(std::string_view sample) {
    if (sample.starts_with("\xFF\xFE") || sample.starts_with("\xFE\xFF")) {
        // A UTF-16 file is weighed by its text, as UTF-8 would be: the mark alone says only that
        // it is Unicode text, in whatever language.
        const std::string text = Utf16AsUtf8(sample);
        if (std::optional<SchemeGuess> guess = DetectScript(text)) {
            guess->evidence += ", in UTF-16";
            return *guess;
        }
        if (const std::optional<UnicodeLetterCount> count = CountUnicodeLetters(text)) {
            return AsUnicodeText(text, *count, "UTF-16");
        }
    }
    if (std::optional<SchemeGuess> guess = DetectScript(sample)) {  // Sinhala, Thai, ...
        return *guess;
    }
    const std::string_view text = sample.starts_with("\xEF\xBB\xBF") ? sample.substr(3) : sample;
    if (const std::optional<UnicodeLetterCount> count = CountUnicodeLetters(text)) {
        return AsUnicodeText(text, *count, "UTF-8");
    }
    return AsFont(sample);
}

SchemeGuess DetectTypedText(std::string_view text) {
    SchemeGuess guess;
    if (const std::optional<UnicodeLetterCount> count = CountUnicodeLetters(text);
        count && (!count->letters.empty() || count->marks > 0)) {
        return guess;  // its Pali is in Unicode already
    }
    guess = AsTyped(text);
    if (!guess.alike.empty()) {
        return {};  // no pattern: nothing that the typed scheme reads otherwise
    }
    return guess;
}

}  // namespace akkharin
