#include "shown_text.h"

#include <cstdio>

#include "akkharin/utf8.h"

namespace akkharin::document {

namespace {

constexpr std::size_t kMostShown = 100;

std::string Escape(std::string_view text, std::size_t at, int length, char32_t character) {
    char escaped[16];
    if (length <= 0 || character < 0x80) {
        std::snprintf(escaped, sizeof escaped, "\\x%02X", static_cast<unsigned char>(text[at]));
    } else {
        std::snprintf(escaped, sizeof escaped, "\\u%04X", static_cast<unsigned>(character));
    }
    return escaped;
}

// Appends text to out with each character that is not shown escaped, and, when quoted, the
// quote and the backslash too; up to most bytes of text. Returns whether text went in whole.
bool AppendEscaped(std::string& out, std::string_view text, bool quoted, std::size_t most) {
    std::size_t at = 0;
    while (at < text.size()) {
        if (at >= most) {
            return false;
        }
        char32_t character = 0;
        const int length = DecodeUtf8At(text, at, &character);
        if (length <= 0 || !IsShownCharacter(character)) {
            out += Escape(text, at, length, character);
            at += length <= 0 ? 1 : static_cast<std::size_t>(length);
            continue;
        }
        if (quoted && (character == '\'' || character == '\\')) {
            out += '\\';
        }
        out.append(text.substr(at, static_cast<std::size_t>(length)));
        at += static_cast<std::size_t>(length);
    }
    return true;
}

bool AllShown(std::string_view text) {
    for (std::size_t at = 0; at < text.size();) {
        char32_t character = 0;
        const int length = DecodeUtf8At(text, at, &character);
        if (length <= 0 || !IsShownCharacter(character)) {
            return false;
        }
        at += static_cast<std::size_t>(length);
    }
    return true;
}

}  // namespace

bool IsShownCharacter(char32_t c) {
    return !(c < 0x20 || (c >= 0x7F && c < 0xA0) || c == 0x061C || c == 0x200E || c == 0x200F ||
             c == 0x2028 || c == 0x2029 || (c >= 0x202A && c <= 0x202E) ||
             (c >= 0x2066 && c <= 0x2069));
}

std::string ShownText(std::string_view text) {
    if (text.size() <= kMostShown && AllShown(text)) {
        return std::string(text);
    }
    std::string shown = "'";
    const bool whole = AppendEscaped(shown, text, true, kMostShown);
    shown += whole ? "'" : "'...";
    return shown;
}

std::string ShownMessage(std::string_view message) {
    if (AllShown(message)) {
        return std::string(message);
    }
    std::string shown;
    AppendEscaped(shown, message, false, message.size());
    return shown;
}

}  // namespace akkharin::document
