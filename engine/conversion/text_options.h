#pragma once

// What a conversion of a whole text is given, and what it tells besides its output: the converters
// of this folder and the text driver above them (text/convert_text.h) share them.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <stdexcept>

#include "conversion/roman_words.h"
#include "conversion/text_converter.h"
#include "schemes/scheme_registry.h"
#include "unicode_text.h"

namespace akkharin {

// How line ends are written: each as it was read (CR LF or LF, and a last line without one stays
// without), or every one as CR LF, or as LF. A lone CR is no line end, and is copied.
enum class LineEnd { asRead, crlf, lf };

struct TextOptions {
    const Scheme* from = nullptr;
    const Scheme* to = nullptr;
    LineEnd lineEnd = LineEnd::asRead;
    ConversionOptions conversion;
};

// Typed text into a font is the Windows program's conversion, whose files every user of it already
// has: every line, the last included, ends with CR LF (with LF when asked), and the text stops at
// the first Ctrl-Z. Every other direction adds no line end the input did not have.
inline bool EndsEveryLine(const Scheme& from, const Scheme& to) {
    return from.kind == SchemeKind::typed && to.IsFont();
}

// The line end that is written for one read as CR LF (crlf) or LF.
inline const char* LineEndBytes(LineEnd lineEnd, bool crlf) {
    if (lineEnd == LineEnd::asRead) {
        return crlf ? "\r\n" : "\n";
    }
    return lineEnd == LineEnd::crlf ? "\r\n" : "\n";
}

// The Windows program's conversion writes CR LF unless asked otherwise.
inline LineEnd LineEndFor(const Scheme& from, const Scheme& to, LineEnd asked) {
    return asked == LineEnd::asRead && EndsEveryLine(from, to) ? LineEnd::crlf : asked;
}

// What a conversion has to tell besides its output, kept up to date as it goes, so that what was
// read before a failure can still be told.
struct TextReport {
    std::size_t linesNotUtf8 = 0;  // lines that held damaged input (not UTF-8, or damaged UTF-16)
    bool utf16 = false;            // and the input is UTF-16
    std::size_t replaced = 0;      // characters written as '?'
    std::size_t ambiguous = 0;     // places written ambiguously in the typed scheme
    LeftInRoman leftInRoman;       // into a script: the words that are not Pali
    // Typed text into a font stops at a Ctrl-Z (0x1A), as the Windows program does: the line it
    // stands on (0 when there was none) and the bytes after it, which were not converted.
    std::size_t stopLine = 0;
    std::uint64_t bytesNotConverted = 0;
};

// A place in the input: 1-based line, and column in units of the source (bytes, or characters).
struct TextPlace {
    std::size_t line;
    std::size_t column;
};

// Told during a conversion, as it meets them.
struct TextEvents {
    virtual ~TextEvents() = default;
    // A character (a font's byte for a font) written as typed text that reads back differently;
    // number counts them from 1.
    virtual void Ambiguous(TextPlace place, char32_t character, std::size_t number) = 0;
};

// The target cannot show a character and '?' was not asked for: the conversion stops.
class UnshowableCharacter : public std::runtime_error {
  public:
    UnshowableCharacter(TextPlace where, char32_t unit, std::optional<DamagedUnit> readFrom)
        : std::runtime_error("a character the target cannot show"),
          place(where),
          character(unit),
          damage(readFrom) {}

    TextPlace place;
    char32_t character;  // as the source holds it (a font's byte for a font)
    // Set when the character is what damaged input was read as: the input held this instead.
    std::optional<DamagedUnit> damage;
};

}  // namespace akkharin
