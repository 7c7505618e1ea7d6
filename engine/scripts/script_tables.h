#pragma once

#include <array>
#include <span>
#include <string_view>

namespace akkharin {

// Pali's letters, in the order of the tables below (and of the Pali alphabet).
constexpr std::size_t kPaliVowels = 8;  // a ā i ī u ū e o
constexpr std::size_t kPaliConsonants = 32;  // k kh g gh ṅ, c ch j jh ñ, ṭ ṭh ḍ ḍh ṇ, t th d dh n,
                                             // p ph b bh m, y r l v s h ḷ (with the niggahita,
                                             // the 33 of the grammarians)
// The consonants' Roman letters, in that order.
extern const std::array<std::u32string_view, kPaliConsonants> kRomanConsonants;
extern const std::array<std::u32string_view, kPaliVowels> kRomanVowels;

// How a script writes a consonant cluster and the vowels.
enum class ScriptModel {
    abugida,    // consonants carry an inherent a; a cluster is joined by the script's joiner
    subjoined,  // Tibetan: the second consonant of a cluster is written in its subjoined form
    myanmar,    // U+1039 stacking, kinzi, ဿ, ည, medials, the tall aa
    alphabet,   // Cyrillic: a letter for each Roman letter, no inherent vowel
};

struct ScriptVowel {
    std::string_view independent;  // at a word's start or after a vowel
    std::string_view sign;         // after a consonant (empty for a: the inherent vowel)
};

// Another spelling that reads as Pali (what people's files hold beside the form written).
struct ScriptVariant {
    enum Kind {
        consonant,      // roman is the consonant(s) read, with a vowel to follow
        deadConsonant,  // a consonant with no vowel after it (Myanmar kinzi)
        joined,         // a consonant joined to the one before it, no vowel between
        sign,           // a vowel sign (roman: its vowel, and a niggahita after it for Thai ึ)
        independent,    // an independent vowel
        joiner,         // ends a consonant with no vowel
        niggahita,
        geminate,   // doubles the consonant after it (Gurmukhi's addak)
        separator,  // between syllables, read as nothing (Tibetan's tsheg)
    };
    std::string_view text;  // NFC
    Kind kind;
    std::u32string_view roman;
};

struct ScriptTable {
    std::string_view name;         // as --from and --to take it
    std::string_view displayName;  // "Sinhala"
    std::string_view description;  // the one line of --list-schemes
    ScriptModel model;
    std::array<ScriptVowel, kPaliVowels> vowels;
    std::array<std::string_view, kPaliConsonants> consonants;
    std::string_view niggahita;
    std::string_view joiner;  // between the consonants of a cluster (virama, phinthu, coeng...)
    std::string_view dead;    // on a consonant with no vowel and no consonant after it
    // What a consonant after another is written as, the joiner included: Tibetan's subjoined
    // letters, Bengali's ্ব for v, Tai Tham's medial ᩕ for r; Myanmar: the medials (ya, ra, va,
    // ha only).
    std::array<std::string_view, kPaliConsonants> joinedForms;
    std::string_view carrier;  // the letter that carries a vowel sign as an independent vowel
    bool vowelsBefore;         // e and o are written before their consonant (Thai, Lao)
    std::span<const ScriptVariant> variants;
    std::string_view font;      // the Noto family for the script, for documents
    std::string_view language;  // the language mark Word and LibreOffice take for it
    // Word shows it in a run's complex script font (w:cs), as it does Thai and Devanagari; the
    // others (Cyrillic) take the Latin fonts.
    bool complexScript;
    std::string_view greatSa = {};     // the one letter that ss is written as (Tai Tham ᩔ)
    std::string_view iNiggahita = {};  // the one sign for iṃ after a consonant (Thai ึ)
    // e and o go before a cluster of two whose second consonant is one of these (Thai เทฺว).
    std::u32string_view vowelBeforeClusterWith = {};
    std::string_view syllableMark = {};  // written between syllables (Tibetan's tsheg)
};

// The sixteen scripts, in the order of --list-schemes.
std::span<const ScriptTable> ScriptTables();
const ScriptTable* FindScriptTable(std::string_view name);

}  // namespace akkharin
