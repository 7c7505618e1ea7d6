#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "schemes/scheme_registry.h"

namespace akkharin {

// Which scheme a text is in, found from its bytes alone: UTF-8 or UTF-16 holding Pali letters is
// Unicode, ASCII holding typed patterns is the typed scheme, and bytes past ASCII that are not
// UTF-8 are weighed against each font's letters, how often Pali uses each letter and where in a
// word it stands. That the text is no Pali at all is a reading of its own in every encoding,
// weighed by the shape of its words in the scheme taken, the letters Pali does not have (é, ü,
// ō, and Sanskrit's ś ṣ ṛ ḥ) and the common words of other languages.
struct SchemeGuess {
    const Scheme* scheme = nullptr;    // null when the evidence does not decide
    bool notPali = false;              // with no scheme: the text is not Pali in any of them
    bool sure = false;                 // else likely
    std::vector<const Scheme*> alike;  // the others that would read this text the same
    // When undecided: the candidates left, best first; for a paste read as a font, the readings
    // that come after it.
    std::vector<const Scheme*> rivals;
    // The font's bytes are the Windows-1252 characters of the text, as a paste brings them.
    bool windows1252 = false;
    // In a few words: "ā×412 ṃ×198, no byte outside the font"; for a text that is not Pali, "ü×6
    // ö×2 ß×1 in Windows-1252, 40 of 48 words not shaped like Pali, 12 common words of other
    // languages".
    std::string evidence;
    std::string difference;  // when undecided: "0xF1 is ṭ in csx, ñ in skt-times"
};

// How many bytes from the start of a file decide.
constexpr std::size_t kDetectionSample = 1 << 20;

// sample: the start of a text, or all of it; a UTF-8 character cut at its end is no fault.
SchemeGuess DetectScheme(std::string_view sample);

// Text typed or pasted (UTF-8), which may be a font's bytes as the Windows-1252 characters they
// show as before the font is applied ("mahatà bhikkhusaïghena"): when those bytes read as
// well-formed Pali in a font, however short the text, that font, likely, with windows1252 set and
// the other readings (Unicode last) as rivals; else what DetectScheme makes of the text.
SchemeGuess DetectPastedText(std::string_view text);

// Whether a document's text, in UTF-8, is typed Pali, by the evidence that a text file in ASCII
// would give; the characters past ASCII that documents hold (quotation marks, dashes) are
// punctuation, their letters letters. The guess names the typed scheme only when it reads so: not
// when the text holds no typed pattern, nor Pali letters in Unicode, nor when it is no Pali.
SchemeGuess DetectTypedText(std::string_view text);

// The candidates of an undecided guess: "csx from skt-times", "csx, leedsbit or skt-times".
std::string RivalNames(const SchemeGuess& guess);

// The message for a text that is not Pali: "notes.txt does not look like Pali in any of the
// schemes: give --from", where giveFrom is what the front end tells a person to do.
std::string NotPaliMessage(const std::string& file, const std::string& giveFrom);

// The message for a text whose scheme was not decided, e.g. "cannot tell csx from skt-times in
// notes.txt (0xF1 is ṭ in csx, ñ in skt-times): give --from".
std::string UndecidedMessage(const SchemeGuess& guess, const std::string& file,
                             const std::string& giveFrom);

}  // namespace akkharin
