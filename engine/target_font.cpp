#include "target_font.h"

namespace akkharin {

namespace {

// One table per font, row by row in the order the rows are applied. Each replacement is the single
// byte that the font shows for the letter; the same byte means different letters in different
// fonts. The lower-case doubled vowel must come before its capital: "Aaa" is A followed by the long
// a, so the "aa" pass has to take the pair before "Aa" can see it.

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
// clang-format on

}  // namespace

TransliterationTable GetTransliterationTable(TargetFont font) {
    switch (font) {
        case fontCSX:
            return kCsx;
        case fontLeedsBit:
            return kLeedsBit;
        case fontTimesNorman:
            return kTimesNorman;
        case fontVriRomanPali:
            return kVriRomanPali;
        case fontSktTimes:
            return kSktTimes;
        default:
            return {};
    }
}

}  // namespace akkharin
