#pragma once

// Windows-1252, the layout the legacy fonts are built on, as the published code page (Microsoft's
// cp1252 table, unicode.org's MAPPINGS/VENDORS/MICSFT/WINDOWS/CP1252.TXT) gives it. Bytes 0x00 to
// 0x7F are ASCII and 0xA0 to 0xFF are Latin-1, each the code point of its own value; only 0x80 to
// 0x9F differ, listed below. The five bytes the code page leaves undefined are taken as the C1
// controls of the same value, so that every byte reads as some character and none is lost.

#include <array>

namespace akkharin {

namespace windows1252 {

// The characters of bytes 0x80 to 0x9F, one row per byte.
// clang-format off
inline constexpr std::array<char32_t, 32> kBytes80To9F{
    U'\u20AC',  // 0x80 EURO SIGN
    U'\u0081',  // 0x81 undefined: the C1 control
    U'\u201A',  // 0x82 SINGLE LOW-9 QUOTATION MARK
    U'\u0192',  // 0x83 LATIN SMALL LETTER F WITH HOOK
    U'\u201E',  // 0x84 DOUBLE LOW-9 QUOTATION MARK
    U'\u2026',  // 0x85 HORIZONTAL ELLIPSIS
    U'\u2020',  // 0x86 DAGGER
    U'\u2021',  // 0x87 DOUBLE DAGGER
    U'\u02C6',  // 0x88 MODIFIER LETTER CIRCUMFLEX ACCENT
    U'\u2030',  // 0x89 PER MILLE SIGN
    U'\u0160',  // 0x8A LATIN CAPITAL LETTER S WITH CARON
    U'\u2039',  // 0x8B SINGLE LEFT-POINTING ANGLE QUOTATION MARK
    U'\u0152',  // 0x8C LATIN CAPITAL LIGATURE OE
    U'\u008D',  // 0x8D undefined: the C1 control
    U'\u017D',  // 0x8E LATIN CAPITAL LETTER Z WITH CARON
    U'\u008F',  // 0x8F undefined: the C1 control
    U'\u0090',  // 0x90 undefined: the C1 control
    U'\u2018',  // 0x91 LEFT SINGLE QUOTATION MARK
    U'\u2019',  // 0x92 RIGHT SINGLE QUOTATION MARK
    U'\u201C',  // 0x93 LEFT DOUBLE QUOTATION MARK
    U'\u201D',  // 0x94 RIGHT DOUBLE QUOTATION MARK
    U'\u2022',  // 0x95 BULLET
    U'\u2013',  // 0x96 EN DASH
    U'\u2014',  // 0x97 EM DASH
    U'\u02DC',  // 0x98 SMALL TILDE
    U'\u2122',  // 0x99 TRADE MARK SIGN
    U'\u0161',  // 0x9A LATIN SMALL LETTER S WITH CARON
    U'\u203A',  // 0x9B SINGLE RIGHT-POINTING ANGLE QUOTATION MARK
    U'\u0153',  // 0x9C LATIN SMALL LIGATURE OE
    U'\u009D',  // 0x9D undefined: the C1 control
    U'\u017E',  // 0x9E LATIN SMALL LETTER Z WITH CARON
    U'\u0178',  // 0x9F LATIN CAPITAL LETTER Y WITH DIAERESIS
};
// clang-format on

// Every byte's character: the rows above, and each other byte the code point of its own value.
inline constexpr std::array<char32_t, 256> kCharacterOfByte = [] {
    std::array<char32_t, 256> table{};
    for (unsigned byte = 0; byte < table.size(); ++byte) {
        table[byte] = byte >= 0x80 && byte <= 0x9F ? kBytes80To9F[byte - 0x80] : byte;
    }
    return table;
}();

}  // namespace windows1252

// The Windows-1252 character of a byte; the five bytes that Windows-1252 leaves undefined give
// U+0081, U+008D, U+008F, U+0090 and U+009D.
constexpr char32_t Windows1252ToUnicode(unsigned char byte) {
    return windows1252::kCharacterOfByte[byte];
}

// The byte of a character in that reading, or -1 if none: the rows above read backwards, and
// each code point up to U+00FF that no row puts elsewhere is its own byte.
constexpr int UnicodeToWindows1252(char32_t character) {
    if (character < 0x80 || (character >= 0xA0 && character <= 0xFF)) {
        return static_cast<int>(character);
    }
    // clang-format off
    switch (character) {
        case U'\u20AC': return 0x80;
        case U'\u0081': return 0x81;
        case U'\u201A': return 0x82;
        case U'\u0192': return 0x83;
        case U'\u201E': return 0x84;
        case U'\u2026': return 0x85;
        case U'\u2020': return 0x86;
        case U'\u2021': return 0x87;
        case U'\u02C6': return 0x88;
        case U'\u2030': return 0x89;
        case U'\u0160': return 0x8A;
        case U'\u2039': return 0x8B;
        case U'\u0152': return 0x8C;
        case U'\u008D': return 0x8D;
        case U'\u017D': return 0x8E;
        case U'\u008F': return 0x8F;
        case U'\u0090': return 0x90;
        case U'\u2018': return 0x91;
        case U'\u2019': return 0x92;
        case U'\u201C': return 0x93;
        case U'\u201D': return 0x94;
        case U'\u2022': return 0x95;
        case U'\u2013': return 0x96;
        case U'\u2014': return 0x97;
        case U'\u02DC': return 0x98;
        case U'\u2122': return 0x99;
        case U'\u0161': return 0x9A;
        case U'\u203A': return 0x9B;
        case U'\u0153': return 0x9C;
        case U'\u009D': return 0x9D;
        case U'\u017E': return 0x9E;
        case U'\u0178': return 0x9F;
        default: return -1;
    }
    // clang-format on
    // clang-format on
}

namespace windows1252 {

// The two directions are written out separately so that each can be read against the code page;
// the compiler holds them to each other.
constexpr bool ReadsBackAsItself() {
    for (unsigned byte = 0; byte < 256; ++byte) {
        if (UnicodeToWindows1252(kCharacterOfByte[byte]) != static_cast<int>(byte)) {
            return false;
        }
    }
    for (char32_t c = 0; c <= 0x2200; ++c) {
        const int byte = UnicodeToWindows1252(c);
        if (byte >= 0 && kCharacterOfByte[static_cast<unsigned>(byte)] != c) {
            return false;
        }
    }
    return true;
}
static_assert(ReadsBackAsItself());

}  // namespace windows1252

}  // namespace akkharin
