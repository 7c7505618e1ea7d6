#pragma once

// Whether a text is Pali at all, from the shape of its words as a scheme reads them.

#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "unicode_text.h"

namespace akkharin::detection {

// The words of the first 64 KiB tell as well as those of a megabyte, in a tenth of the time.
constexpr std::size_t kWordSample = 64 << 10;

struct WordEvidence {
    std::size_t words = 0;     // of two letters or more
    std::size_t unlike = 0;    // not shaped like a Pali word
    std::size_t common = 0;    // common words of other languages
    double logRatio = 0;       // of the words' chance in Pali to that in other languages
    std::size_t sanskrit = 0;  // Sanskrit's letters that Pali does not have (ś ṣ ṛ ḥ)
    std::map<char32_t, std::size_t> lacking;  // each letter Pali does not have, and how often
};

// letters: the text as a scheme reads it.
WordEvidence WeighWords(std::u32string_view letters);

// The letters of UTF-8 text, the Pali letters of decomposed text (a and a combining macron) each
// one letter.
std::u32string UnicodeLetters(std::string_view utf8);

bool IsSanskritLetter(char32_t c);

// Whether a character is a letter of a word (a letter of any alphabet, or a combining mark): the
// rest (spaces, punctuation, digits) ends a word.
bool IsWordLetter(char32_t c);

// Whether a word (its letters, with no space or punctuation in it) can be Pali: made of Pali's
// letters, in the shape of a Pali word. elided: an apostrophe follows it, for a vowel left out.
bool CanBePaliWord(std::u32string_view word, bool elided);

// The words of text that cannot be Pali, and the addresses (a URL, an e-mail address), each as
// the [start, end) of its characters in text, appended to found in their order.
void FindWordsNotPali(std::u32string_view text,
                      std::vector<std::pair<std::size_t, std::size_t>>& found);

// Whether text (its letters, as a scheme reads them) is a run of three or more of the alphabet's
// letters in their order, as a primer writes them ("ca cha ja jha ña"): words of a syllable, each
// of which could be Pali in many a font, but in one font alone the alphabet.
bool IsAlphabetRun(std::u32string_view letters);

// "41 of 52 words not shaped like Pali, 19 common words of other languages".
std::string DescribeWords(const WordEvidence& evidence);

// The first character of a letter's UTF-8.
inline char32_t FirstCharacter(std::string_view utf8) {
    char32_t character = 0;
    return DecodeUtf8At(utf8, 0, &character) > 0 ? character : U'\uFFFD';
}

}  // namespace akkharin::detection
