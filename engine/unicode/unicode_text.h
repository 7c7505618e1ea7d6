#pragma once

// Unicode for the conversion: UTF-8 written and read, the bytes of a file read as UTF-8, UTF-16 or
// a font's bytes, Windows-1252 both ways (windows1252.h) and NFC a piece at a time. All of it is
// our own but the normalisation itself, which a Unicode library gives (normalization.h), so that
// the core builds without any one library.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "akkharin/utf8.h"
#include "windows1252.h"

namespace akkharin {

// Text as code points, as the converters hold it (CodeUnits in text_converter.h is the same type).
using CodePoints = std::u32string;
using CodePointsView = std::u32string_view;

// The bytes that may follow a first byte of UTF-8, from the table of well-formed sequences in the
// Unicode Standard (chapter 3, "UTF-8"): the range of the second byte, which rules out overlong
// forms, surrogates and code points past U+10FFFF; every later byte is 0x80 to 0xBF.
struct Utf8Lead {
    unsigned char length;  // 0: the byte starts no character
    unsigned char secondLow;
    unsigned char secondHigh;
};

constexpr Utf8Lead LeadOf(unsigned char byte) {
    if (byte >= 0xC2 && byte <= 0xDF) {
        return {2, 0x80, 0xBF};
    }
    if (byte == 0xE0) {
        return {3, 0xA0, 0xBF};
    }
    if (byte == 0xED) {
        return {3, 0x80, 0x9F};
    }
    if (byte >= 0xE1 && byte <= 0xEF) {
        return {3, 0x80, 0xBF};
    }
    if (byte == 0xF0) {
        return {4, 0x90, 0xBF};
    }
    if (byte >= 0xF1 && byte <= 0xF3) {
        return {4, 0x80, 0xBF};
    }
    if (byte == 0xF4) {
        return {4, 0x80, 0x8F};
    }
    return {0, 0, 0};
}

// DecodeUtf8At, here for the loops that read text a character at a time to have it inline.
inline int ReadUtf8At(std::string_view text, std::size_t at, char32_t* character) {
    const auto first = static_cast<unsigned char>(text[at]);
    if (first < 0x80) {
        *character = first;
        return 1;
    }
    const Utf8Lead lead = LeadOf(first);
    if (lead.length == 0) {
        return 0;
    }
    char32_t value = first & (0x7F >> lead.length);
    for (std::size_t i = 1; i < lead.length; ++i) {
        if (at + i >= text.size()) {
            // Every byte so far was right: the character is cut short by the end of text.
            return -1;
        }
        const auto next = static_cast<unsigned char>(text[at + i]);
        const unsigned char low = i == 1 ? lead.secondLow : 0x80;
        const unsigned char high = i == 1 ? lead.secondHigh : 0xBF;
        if (next < low || next > high) {
            return 0;
        }
        value = (value << 6) | (next & 0x3F);
    }
    *character = value;
    return lead.length;
}

// Appends the UTF-8 form of a code point.
void AppendUtf8(std::string& out, char32_t character);

// A unit that input in the wrong form was read as: a byte that is not UTF-8 (read as its
// Windows-1252 character), a UTF-16 surrogate without its partner or half a UTF-16 unit at the end
// of the file (each read as U+FFFD).
struct DamagedUnit {
    enum Kind { notUtf8, loneSurrogate, halfUnit };
    Kind kind;
    std::size_t at;      // index of the unit in the decoded text
    std::uint32_t what;  // the byte, or the surrogate
};

// Turns the bytes of a file into code units, a block at a time. A font's bytes are its code units.
// Text of the typed scheme or Unicode is UTF-8; where the bytes are not valid UTF-8, each such byte
// is read as its Windows-1252 character, which is what such a file most likely holds. When a byte
// order mark is looked for, a UTF-8 one is dropped and a UTF-16 one (LE or BE) makes the rest
// UTF-16, where a damaged unit reads as U+FFFD.
class InputDecoder {
  public:
    InputDecoder(bool fontBytes, bool lookForByteOrderMark)
        : m_fontBytes(fontBytes), m_lookForBom(lookForByteOrderMark) {}

    // Appends the code units of bytes to out and returns how many bytes it took; the bytes not
    // taken (at most 3, a character cut short) must be given again, followed by more, unless last.
    // When damaged is given, each unit appended for damaged input is listed there, its index the
    // one it has in out.
    std::size_t Decode(std::string_view bytes, bool last, CodePoints& out,
                       std::vector<DamagedUnit>* damaged = nullptr);

    // How many lines held damaged input: bytes that are not UTF-8, or damaged UTF-16.
    std::size_t damagedLines() const { return m_damagedLines; }
    // Whether the input is UTF-16 (it started with a UTF-16 byte order mark).
    bool utf16() const { return m_form == Form::utf16le || m_form == Form::utf16be; }

  private:
    enum class Form { undecided, utf8, utf16le, utf16be };
    std::size_t DecodeUtf8(std::string_view bytes, bool last, CodePoints& out);
    std::size_t DecodeUtf16(std::string_view bytes, bool last, CodePoints& out);
    void NoteDamage(DamagedUnit::Kind kind, std::size_t at, std::uint32_t what);

    bool m_fontBytes;
    bool m_lookForBom;
    Form m_form = Form::undecided;
    std::size_t m_line = 0;
    std::size_t m_lastDamagedLine = static_cast<std::size_t>(-1);
    std::size_t m_damagedLines = 0;
    std::vector<DamagedUnit>* m_damaged = nullptr;  // during Decode
};

// Brings text to NFC a piece at a time: a piece is cut only before a character that NFC never
// joins to what comes before it, so the pieces give what the whole would. The time it takes grows
// with the length of the text alone, however many combining marks follow each other.
class NfcNormalizer {
  public:
    // Normalises text and appends the result to out; returns how many units of text it took, the
    // rest to be given again with what follows (all of it when last). A stretch that NFC could
    // join and that runs past the whole of text is taken whole once it is longer than 65,536
    // units, so that it is never held longer. When marks is given (indices into text, in order),
    // each is replaced with the index in out of the first unit that the stretch holding it gives.
    std::size_t Normalize(CodePointsView text, bool last, CodePoints& out,
                          std::vector<std::size_t>* marks = nullptr) const;
    // Normalises all of text; for each unit appended to out, the index in text of the first unit
    // of the stretch it comes from (NFC joins only within stretches that start afresh).
    void NormalizeTracing(CodePointsView text, CodePoints& out,
                          std::vector<std::uint32_t>& origins) const;

  private:
    void NormalizeStretches(CodePointsView text, CodePoints& out, std::size_t* marks,
                            std::size_t markCount) const;
    void NormalizeLongStretch(CodePointsView stretch, CodePoints& out) const;
};

}  // namespace akkharin
