#pragma once

#include <string>
#include <string_view>

namespace akkharin::document {

// Whether a terminal shows the character as itself: not a control character (C0, DEL, C1), a line
// or paragraph separator, or a mark that changes the direction of the text after it.
bool IsShownCharacter(char32_t character);

// Text that a message repeats from a document (a part's bytes, a name in it), shown so that it
// cannot act on the terminal: as it is when every character is shown, else in single quotes with
// each character that is not as \xNN for a byte below 0x80 or one that is not UTF-8, \u followed by
// its code point for any other, and a quote or backslash after a backslash. At most about 100
// bytes of it, with "..." for the rest.
std::string ShownText(std::string_view text);

// A message with every character that is not shown written as ShownText writes it inside its
// quotes: the last guard, for what a message took from the document without ShownText.
std::string ShownMessage(std::string_view message);

}  // namespace akkharin::document
