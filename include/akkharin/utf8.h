#pragma once

// UTF-8 read a character at a time, for a front end that shows names as they are spelt.

#include <cstddef>
#include <string_view>

namespace akkharin {

// The UTF-8 character that starts at text[at]: its length, 1 to 4, with the code point in
// *character; 0 when the bytes there are not valid UTF-8; -1 when they could be the start of a
// valid character that text cuts short.
int DecodeUtf8At(std::string_view text, std::size_t at, char32_t* character);

}  // namespace akkharin
