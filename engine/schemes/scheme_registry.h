#pragma once

#include <span>
#include <string_view>

#include "schemes/target_font.h"

namespace akkharin {

// The ways Akkharin writes Pali: the ASCII typing scheme, Unicode, the five 8-bit fonts, and the
// scripts Pali is read in (Sinhala, Myanmar, Thai...), which are Unicode text too.
enum class SchemeKind { typed, unicode, font, script };

struct ScriptTable;

// A letter that a font has a code for beyond the rows of its table.
struct ExtraCode {
    char32_t letter;
    unsigned char byte;
};

struct Scheme {
    SchemeKind kind;
    TargetFont font;               // the font's code; 0 for the typed scheme and Unicode
    std::string_view name;         // as the command line spells it
    std::string_view displayName;  // a font's own name, as a word processor lists it
    std::span<const std::string_view> aliases;
    // Fonts: typed pattern to the font's byte, in the order the rows are applied.
    TransliterationTable table;
    std::span<const ExtraCode> extraCodes;
    // Other spellings of the font's name that documents use.
    std::span<const std::string_view> fontNameSpellings;
    std::string_view description;         // a line for a list of the schemes
    const ScriptTable* script = nullptr;  // a script's letters (scripts/script_tables.h)

    bool IsFont() const { return kind == SchemeKind::font; }
    bool IsScript() const { return kind == SchemeKind::script; }
    // Read and written as Unicode text (UTF-8, or UTF-16 by its byte order mark), in NFC.
    bool IsUnicodeText() const { return kind == SchemeKind::unicode || IsScript(); }
};

// Every scheme, the fonts in the order of their codes.
std::span<const Scheme> Schemes();

// The scripts, as schemes of their own, in the order of --list-schemes. Schemes() holds the Roman
// ones only, which the detection and the fonts' code weigh against each other.
std::span<const Scheme> ScriptSchemes();

// A scheme by name or alias in any letter case, or a font by its code "1" to "5".
// Null if none.
const Scheme* FindScheme(std::string_view nameOrCode);
// The same, the scripts too (scripts/script_schemes.cpp, which the Windows program does without).
const Scheme* FindAnyScheme(std::string_view nameOrCode);

// The scheme of a font code, or null for a code that names no font.
const Scheme* SchemeOfFont(TargetFont font);

// The font whose display name (or one of its usual spellings) is name, compared as word processors
// compare font names: letter case, spaces, underscores and hyphens do not count. Null if none.
const Scheme* FindFontByDisplayName(std::string_view name);

const Scheme& TypedScheme();
const Scheme& UnicodeScheme();

}  // namespace akkharin
