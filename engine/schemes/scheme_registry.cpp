#include "schemes/scheme_registry.h"

#include <algorithm>
#include <array>

#include "akkharin/ascii.h"

namespace akkharin {

namespace {

// The tables: one per font, row by row in the order the rows are applied. Each replacement is the
// single byte that the font shows for the letter; the same byte means different letters in
// different fonts. The lower-case doubled vowel must come before its capital: "Aaa" is A followed
// by the long a, so the "aa" pass has to take the pair before "Aa" can see it.

// clang-format off
constexpr Substitution kCsx[] = {
    {"aa",   "\xE0"},  // long a
    {"Aa",   "\xE2"},  // long a, capital
    {"uu",   "\xE5"},  // long u
    {"Uu",   "\xE6"},  // long u, capital
    {"ii",   "\xE3"},  // long i
    {"Ii",   "\xE4"},  // long i, capital
    {".l",   "\xEB"},  // cerebral l
    {".L",   "\xEC"},  // cerebral l, capital
    {".m",   "\xFC"},  // restrained m
    {".M",   "\xFD"},  // restrained m, capital
    {"\"m",  "\xFC"},  // restrained m, double-quote form
    {"\"M",  "\xFD"},  // restrained m, capital, double-quote form
    {".d",   "\xF3"},  // cerebral d
    {".D",   "\xF4"},  // cerebral d, capital
    {".t",   "\xF1"},  // cerebral t
    {".T",   "\xF2"},  // cerebral t, capital
    {".n",   "\xF5"},  // cerebral n
    {".N",   "\xF6"},  // cerebral n, capital
    {"~n",   "\xA4"},  // palatal n
    {"~N",   "\xA5"},  // palatal n, capital
    {"\"n",  "\xEF"},  // guttural n
    {"\"N",  "\xF0"},  // guttural n, capital
};

constexpr Substitution kLeedsBit[] = {
    {"aa",   "\x8C"},  // long a
    {"Aa",   "\xEE"},  // long a, capital
    {"uu",   "\xE8"},  // long u
    {"Uu",   "\xF2"},  // long u, capital
    {"ii",   "\xB4"},  // long i
    {"Ii",   "\xE7"},  // long i, capital
    {".l",   "\xC2"},  // cerebral l
    {".L",   "\xE2"},  // cerebral l, capital
    {".m",   "\xB5"},  // restrained m
    {".M",   "\xC8"},  // restrained m, capital
    {"\"m",  "\xB5"},  // restrained m, double-quote form
    {"\"M",  "\xC8"},  // restrained m, capital, double-quote form
    {".d",   "\xB6"},  // cerebral d
    {".D",   "\xDF"},  // cerebral d, capital
    {".t",   "\xCA"},  // cerebral t (Times_Norman differs here alone)
    {".T",   "\xE9"},  // cerebral t, capital
    {".n",   "\xF6"},  // cerebral n
    {".N",   "\xEF"},  // cerebral n, capital
    {"~n",   "\x96"},  // palatal n
    {"~N",   "\x84"},  // palatal n, capital
    {"\"n",  "\xBA"},  // guttural n
    {"\"N",  "\xDC"},  // guttural n, capital
};

constexpr Substitution kTimesNorman[] = {
    {"aa",   "\x8C"},  // long a
    {"Aa",   "\xEE"},  // long a, capital
    {"uu",   "\xE8"},  // long u
    {"Uu",   "\xF2"},  // long u, capital
    {"ii",   "\xB4"},  // long i
    {"Ii",   "\xE7"},  // long i, capital
    {".l",   "\xC2"},  // cerebral l
    {".L",   "\xE2"},  // cerebral l, capital
    {".m",   "\xB5"},  // restrained m
    {".M",   "\xC8"},  // restrained m, capital
    {"\"m",  "\xB5"},  // restrained m, double-quote form
    {"\"M",  "\xC8"},  // restrained m, capital, double-quote form
    {".d",   "\xB6"},  // cerebral d
    {".D",   "\xDF"},  // cerebral d, capital
    {".t",   "\xA0"},  // cerebral t (LeedsBit differs here alone)
    {".T",   "\xE9"},  // cerebral t, capital
    {".n",   "\xF6"},  // cerebral n
    {".N",   "\xEF"},  // cerebral n, capital
    {"~n",   "\x96"},  // palatal n
    {"~N",   "\x84"},  // palatal n, capital
    {"\"n",  "\xBA"},  // guttural n
    {"\"N",  "\xDC"},  // guttural n, capital
};

constexpr Substitution kVriRomanPali[] = {
    {"aa",   "\xB1"},  // long a
    {"Aa",   "\xBE"},  // long a, capital
    {"uu",   "\xB3"},  // long u
    {"Uu",   "\xD0"},  // long u, capital
    {"ii",   "\xB2"},  // long i
    {"Ii",   "\xBF"},  // long i, capital
    {".l",   "\xBC"},  // cerebral l
    {".L",   "\xFD"},  // cerebral l, capital
    {".m",   "\xBD"},  // restrained m
    {".M",   "\xFE"},  // restrained m, capital
    {"\"m",  "\xBD"},  // restrained m, double-quote form
    {"\"M",  "\xFE"},  // restrained m, capital, double-quote form
    {".d",   "\xB9"},  // cerebral d
    {".D",   "\xDE"},  // cerebral d, capital
    {".t",   "\xB5"},  // cerebral t
    {".T",   "\xDD"},  // cerebral t, capital
    {".n",   "\xBA"},  // cerebral n
    {".N",   "\xF0"},  // cerebral n, capital
    {"~n",   "\xF1"},  // palatal n
    {"~N",   "\xD1"},  // palatal n, capital
    {"\"n",  "\xAA"},  // guttural n
    {"\"N",  "\xA9"},  // guttural n, capital
};

// Skt Times keeps rows in an order of its own; only the vowel pairs make order matter.
constexpr Substitution kSktTimes[] = {
    {"aa",   "\xE6"},  // long a
    {"Aa",   "\xC6"},  // long a, capital
    {"ii",   "\xF8"},  // long i
    {"Ii",   "\xD8"},  // long i, capital
    {"uu",   "\xFE"},  // long u
    {"Uu",   "\xDE"},  // long u, capital
    {".d",   "\xF0"},  // cerebral d
    {".D",   "\xD0"},  // cerebral d, capital
    {".l",   "\xB9"},  // cerebral l
    {".L",   "\xA1"},  // cerebral l, capital
    {".m",   "\xB5"},  // restrained m
    {"\"m",  "\xB5"},  // restrained m, double-quote form
    {".M",   "\xBA"},  // restrained m, capital
    {"\"M",  "\xBA"},  // restrained m, capital, double-quote form
    {".n",   "\xBC"},  // cerebral n
    {".N",   "\xA4"},  // cerebral n, capital
    {".t",   "\xA5"},  // cerebral t
    {".T",   "\xBF"},  // cerebral t, capital
    {"\"n",  "\xB3"},  // guttural n
    {"\"N",  "\xA3"},  // guttural n, capital
    {"~n",   "\xF1"},  // palatal n
    {"~N",   "\xD1"},  // palatal n, capital
};
// The letters themselves, in Unicode (UTF-8, precomposed): what each pattern of the typed scheme
// stands for, in the order of the font tables' rows. The niggahita is written with the dot below;
// its other form, with the dot above (U+1E41, U+1E40), is the same letter.
constexpr Substitution kUnicode[] = {
    {"aa",   "ā"},  // U+0101
    {"Aa",   "Ā"},  // U+0100
    {"uu",   "ū"},  // U+016B
    {"Uu",   "Ū"},  // U+016A
    {"ii",   "ī"},  // U+012B
    {"Ii",   "Ī"},  // U+012A
    {".l",   "ḷ"},  // U+1E37
    {".L",   "Ḷ"},  // U+1E36
    {".m",   "ṃ"},  // U+1E43
    {".M",   "Ṃ"},  // U+1E42
    {"\"m",  "ṃ"},  // U+1E43
    {"\"M",  "Ṃ"},  // U+1E42
    {".d",   "ḍ"},  // U+1E0D
    {".D",   "Ḍ"},  // U+1E0C
    {".t",   "ṭ"},  // U+1E6D
    {".T",   "Ṭ"},  // U+1E6C
    {".n",   "ṇ"},  // U+1E47
    {".N",   "Ṇ"},  // U+1E46
    {"~n",   "ñ"},  // U+00F1
    {"~N",   "Ñ"},  // U+00D1
    {"\"n",  "ṅ"},  // U+1E45
    {"\"N",  "Ṅ"},  // U+1E44
};
// clang-format on

// The letters of the tables are the 20 Pali letters. The published code tables of two of the fonts
// also give the niggahita with the dot above (U+1E41): LeedsBit PaliTranslit at 0xD7 and CSX at
// 0xA7. The others have a code for the dot-below form only.
constexpr ExtraCode kLeedsBitExtra[] = {{0x1E41, 0xD7}};
constexpr ExtraCode kCsxExtra[] = {{0x1E41, 0xA7}};

constexpr std::string_view kUnicodeAliases[] = {"utf8", "utf-8", "iast"};
constexpr std::string_view kLeedsBitSpellings[] = {"LeedsBit PaliTranslit", "LeedsBit"};
constexpr std::string_view kCsxSpellings[] = {"CSX", "CSX+", "CSX+ Times"};
constexpr std::string_view kTimesNormanSpellings[] = {"Times_Norman", "Times Norman"};
constexpr std::string_view kVriRomanPaliSpellings[] = {"VriRomanPali CN", "VriRomanPali"};
constexpr std::string_view kSktTimesSpellings[] = {"Skt Times"};

// The registry: one row per scheme. Adding a font is adding its table above and a row here.
// clang-format off
constexpr std::array<Scheme, 7> kSchemes{{
    {SchemeKind::typed,   0,                "ascii",        "ASCII transliteration", {}, {}, {}, {},
        "Pali typed in plain ASCII: aa, ii, uu, .t, .d, .n, .l, ~n, \"n, .m"},
    {SchemeKind::unicode, 0,                "unicode",      "Unicode (UTF-8)", kUnicodeAliases, kUnicode, {}, {},
        "Unicode: UTF-8 (UTF-16 with its BOM read too), the letters in NFC"},
    {SchemeKind::font,    fontCSX,          "csx",          "CSX",                   {}, kCsx, kCsxExtra, kCsxSpellings,
        "the one-byte codes of the 8-bit Pali font CSX (code 1)"},
    {SchemeKind::font,    fontLeedsBit,     "leedsbit",     "LeedsBit PaliTranslit", {}, kLeedsBit, kLeedsBitExtra, kLeedsBitSpellings,
        "the one-byte codes of the 8-bit Pali font LeedsBit PaliTranslit (code 2)"},
    {SchemeKind::font,    fontTimesNorman,  "times-norman", "Times_Norman",          {}, kTimesNorman, {}, kTimesNormanSpellings,
        "the one-byte codes of the 8-bit Pali font Times_Norman (code 3)"},
    {SchemeKind::font,    fontVriRomanPali, "vriromanpali", "VriRomanPali CN",       {}, kVriRomanPali, {}, kVriRomanPaliSpellings,
        "the one-byte codes of the 8-bit Pali font VriRomanPali CN (code 4)"},
    {SchemeKind::font,    fontSktTimes,     "skt-times",    "Skt Times",             {}, kSktTimes, {}, kSktTimesSpellings,
        "the one-byte codes of the 8-bit Pali font Skt Times (code 5)"},
}};
// clang-format on

// Word processors match font names without regard to case; documents typed over the years also
// spell these names with a space for the underscore, or with hyphens.
std::string_view::size_type NextSignificant(std::string_view text, std::string_view::size_type at) {
    while (at < text.size() && (text[at] == ' ' || text[at] == '_' || text[at] == '-')) {
        ++at;
    }
    return at;
}

bool SameFontName(std::string_view a, std::string_view b) {
    std::string_view::size_type i = NextSignificant(a, 0);
    std::string_view::size_type j = NextSignificant(b, 0);
    while (i < a.size() && j < b.size()) {
        if (AsciiLower(a[i]) != AsciiLower(b[j])) {
            return false;
        }
        i = NextSignificant(a, i + 1);
        j = NextSignificant(b, j + 1);
    }
    return i == a.size() && j == b.size();
}

}  // namespace

std::span<const Scheme> Schemes() {
    return kSchemes;
}

const Scheme* FindScheme(std::string_view nameOrCode) {
    for (const Scheme& scheme : kSchemes) {
        // Only the plain digit counts as a code, so "02" or "+2" are refused rather than guessed
        // at.
        const bool isCode = scheme.IsFont() && nameOrCode.size() == 1 &&
                            nameOrCode[0] == static_cast<char>('0' + scheme.font);
        if (isCode || EqualIgnoringAsciiCase(nameOrCode, scheme.name) ||
            std::any_of(std::begin(scheme.aliases), std::end(scheme.aliases),
                        [&](std::string_view alias) {
                            return EqualIgnoringAsciiCase(nameOrCode, alias);
                        })) {
            return &scheme;
        }
    }
    return nullptr;
}

const Scheme* SchemeOfFont(TargetFont font) {
    for (const Scheme& scheme : kSchemes) {
        if (scheme.IsFont() && scheme.font == font) {
            return &scheme;
        }
    }
    return nullptr;
}

const Scheme* FindFontByDisplayName(std::string_view name) {
    for (const Scheme& scheme : kSchemes) {
        if (std::any_of(std::begin(scheme.fontNameSpellings), std::end(scheme.fontNameSpellings),
                        [&](std::string_view spelling) { return SameFontName(name, spelling); })) {
            return &scheme;
        }
    }
    return nullptr;
}

const Scheme& TypedScheme() {
    return kSchemes[0];
}

const Scheme& UnicodeScheme() {
    return kSchemes[1];
}

TransliterationTable GetTransliterationTable(TargetFont font) {
    const Scheme* const scheme = SchemeOfFont(font);
    return scheme ? scheme->table : TransliterationTable{};
}

}  // namespace akkharin
