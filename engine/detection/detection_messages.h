#pragma once

// What the detection says: counts of letters, the evidence of a text that is not Pali, and the
// messages of a text not decided.

#include <array>
#include <cstddef>
#include <map>
#include <string>
#include <string_view>

#include "detection/word_evidence.h"

namespace akkharin::detection {

// "ā×412"
std::string Count(std::string_view what, std::size_t n);

// The letters that are most often in the text, "ā×412 ṃ×198 ṭ×51".
std::string MostUsed(const std::map<std::string_view, std::size_t>& counts);

// "ü×6 ö×2 ß×1 in Windows-1252": the bytes past ASCII (seen: the count of each) as that code page
// shows them.
std::string AsWindows1252(const std::array<std::size_t, 256>& seen);

// The letters Pali does not have that the words hold, "é×3 è×1 ô×1 (letters Pali does not
// have)", or for Sanskrit "Sanskrit letters ṣ×3 ḥ×2 ś×1"; empty for none.
std::string LackingLetters(const WordEvidence& words);

// prefix, then what the words show.
std::string NotPaliEvidence(std::string prefix, const WordEvidence& words);

}  // namespace akkharin::detection
