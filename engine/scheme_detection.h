#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "schemes.h"

namespace akkharin {

// Which scheme a text is in, found from its bytes alone: valid UTF-8 holding Pali letters is
// Unicode, ASCII holding typed patterns is the typed scheme, and bytes past ASCII are weighed
// against each font's letters, how often Pali uses each letter and where in a word it stands.
struct SchemeGuess {
    const Scheme* scheme = nullptr;     // null when the evidence does not decide
    bool sure = false;                  // else likely
    std::vector<const Scheme*> alike;   // the others that would read this text the same
    std::vector<const Scheme*> rivals;  // when undecided: the candidates left, best first
    std::string evidence;    // in a few words: "ā×412 ṃ×198, no byte outside the font"
    std::string difference;  // when undecided: "0xF1 is ṭ in csx, ñ in skt-times"
};

// How many bytes from the start of a file decide.
constexpr std::size_t kDetectionSample = 1 << 20;

// sample: the start of a text, or all of it; a UTF-8 character cut at its end is no fault.
SchemeGuess DetectScheme(std::string_view sample);

// The candidates of an undecided guess: "csx from skt-times", "csx, leedsbit or skt-times".
std::string RivalNames(const SchemeGuess& guess);

// The message for a text whose scheme was not decided, e.g. "cannot tell csx from skt-times in
// notes.txt (0xF1 is ṭ in csx, ñ in skt-times): give --from".
std::string UndecidedMessage(const SchemeGuess& guess, const std::string& file);

}  // namespace akkharin
