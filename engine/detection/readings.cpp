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

}  // namespace akkharin
