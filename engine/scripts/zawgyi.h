#pragma once

#include <string_view>

namespace akkharin {

// Whether UTF-8 text holds Myanmar in the Zawgyi encoding rather than Unicode: the vowel sign e
// stored before its consonant (at a word's start, where Unicode never has it), or the letters at
// U+1060 on that Zawgyi gives its stacked forms and Pali in Unicode never uses. Unicode Myanmar
// read as Zawgyi would be wrong the other way round, and no Zawgyi table is built here: the text
// is to be converted to Unicode first.
bool LooksLikeZawgyi(std::string_view utf8);

}  // namespace akkharin
