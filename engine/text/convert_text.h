#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <stdexcept>

#include "schemes/scheme_registry.h"
#include "conversion/stream_converter.h"
#include "akkharin/byte_stream.h"
#include "conversion/text_converter.h"
#include "unicode_text.h"

namespace akkharin {

struct TextOptions {
    const Scheme* from = nullptr;
    const Scheme* to = nullptr;
    LineEnd lineEnd = LineEnd::crlf;
    ConversionOptions conversion;
};

// What a conversion has to tell besides its output, kept up to date as it goes, so that what was
// read before a failure can still be told.
struct TextReport {
    std::size_t linesNotUtf8 = 0;  // lines that held damaged input (not UTF-8, or damaged UTF-16)
    bool utf16 = false;            // and the input is UTF-16
    std::size_t replaced = 0;      // characters written as '?'
    std::size_t ambiguous = 0;     // places written ambiguously in the typed scheme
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

// Converts a whole text from source into sink as options say, in blocks: memory stays bounded
// whatever the length of the input or of its lines. LF ends a line and a CR before it is dropped.
// Typed text into a font ends at the first 0x1A, as the Windows program reads it, and the rest is
// read only to be counted; in every other direction a 0x1A (in UTF-16 a U+001A) that is the last
// character of the input is an old end-of-file mark and is dropped, and one anywhere else is a
// character like any other. Throws UnshowableCharacter, and whatever source and sink throw; report
// is kept up to date throughout.
void ConvertText(ByteSource& source, ByteSink& sink, const TextOptions& options, TextEvents& events,
                 TextReport& report);

// The same conversion character by character, a line at a time, for every pair of schemes: what
// the block conversions are held to, and how UTF-16 is read.
void ConvertTextByLine(ByteSource& source, ByteSink& sink, const TextOptions& options,
                       TextEvents& events, TextReport& report);

}  // namespace akkharin
