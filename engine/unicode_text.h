#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "text_converter.h"

namespace akkharin {

// Appends the UTF-8 form of a code point.
void AppendUtf8(std::string& out, char32_t character);

// The UTF-8 character that starts at text[at]: its length, 1 to 4, with the code point in
// *character; 0 when the bytes there are not valid UTF-8; -1 when they could be the start of a
// valid character that text cuts short.
int DecodeUtf8At(std::string_view text, std::size_t at, char32_t* character);

// Turns the bytes of a file into code units, a block at a time. A font's bytes are its code units.
// Text of the typed scheme or Unicode is UTF-8; where the bytes are not valid UTF-8, each such byte
// is read as its Windows-1252 character, which is what such a file most likely holds. When a byte
// order mark is looked for, a UTF-8 one is dropped and a UTF-16 one (LE or BE) makes the rest
// UTF-16.
class InputDecoder {
  public:
    InputDecoder(bool fontBytes, bool lookForByteOrderMark)
        : m_fontBytes(fontBytes), m_lookForBom(lookForByteOrderMark) {}

    // Appends the code units of bytes to out and returns how many bytes it took; the bytes not
    // taken (at most 3, a character cut short) must be given again, followed by more, unless last.
    std::size_t Decode(std::string_view bytes, bool last, CodeUnits& out);

    // How many lines held bytes that were not valid UTF-8.
    std::size_t linesNotUtf8() const { return m_linesNotUtf8; }

  private:
    enum class Form { undecided, utf8, utf16le, utf16be };
    std::size_t DecodeUtf8(std::string_view bytes, bool last, CodeUnits& out);
    std::size_t DecodeUtf16(std::string_view bytes, bool last, CodeUnits& out);
    void NoteInvalid();

    bool m_fontBytes;
    bool m_lookForBom;
    Form m_form = Form::undecided;
    std::size_t m_line = 0;
    std::size_t m_lastInvalidLine = static_cast<std::size_t>(-1);
    std::size_t m_linesNotUtf8 = 0;
};

// Brings text to NFC a piece at a time: a piece is cut only before a character that NFC never
// joins to what comes before it, so the pieces give what the whole would.
class NfcNormalizer {
  public:
    NfcNormalizer();
    // Normalises text and appends the result to out; returns how many units of text it took, the
    // rest to be given again with what follows (all of it when last).
    std::size_t Normalize(CodeUnitsView text, bool last, CodeUnits& out) const;
    // Normalises all of text; for each unit appended to out, the index in text of the first unit
    // of the stretch it comes from (NFC joins only within stretches that start afresh).
    void NormalizeTracing(CodeUnitsView text, CodeUnits& out,
                          std::vector<std::uint32_t>& origins) const;

  private:
    const void* m_normalizer;  // icu::Normalizer2, owned by ICU
};

}  // namespace akkharin
