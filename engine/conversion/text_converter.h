#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "conversion/roman_words.h"
#include "schemes/scheme_registry.h"
#include "scripts/script_converter.h"

namespace akkharin {

// Text in any scheme as a sequence of code units: for a font, each unit is one byte of the font
// (0 to 255); for the typed scheme and Unicode, each unit is a Unicode code point (the typed
// scheme is Unicode text in which ASCII patterns stand for the Pali letters).
using CodeUnits = std::u32string;
using CodeUnitsView = std::u32string_view;

enum class NiggahitaForm { dotBelow, dotAbove };  // U+1E43 or U+1E41 (capitals U+1E42, U+1E40)

struct ConversionOptions {
    NiggahitaForm niggahita = NiggahitaForm::dotBelow;
    bool replaceUnknown = false;   // write '?' for a character the target cannot show
    ScriptSpelling spelling = {};  // into the scripts with more than one living spelling
};

// Something about one character of a line that the caller reports.
struct ConversionProblem {
    enum Kind {
        unknown,    // the target cannot show the character; '?' was written if replaceUnknown
        ambiguous,  // written as is, but the typed scheme will read it back differently
    };
    Kind kind;
    std::size_t column;  // 1-based, in code units of the source line
    char32_t character;  // the source character (a font's byte value for a font)
};

// Converts text between two schemes, a line at a time, through the Unicode letters: a font byte
// that is one of the font's letters is that letter, ASCII is ASCII, and any other byte is the
// Windows-1252 character of that byte (undefined ones U+0081, U+008D, U+008F, U+0090, U+009D).
// The typed scheme's patterns are taken as the font tables take them (leftmost, "Aaa" is A and the
// long a). Unicode source text is expected in NFC. A script is read into Roman Unicode and written
// from it: from or into a script, the text goes through Roman Unicode, as font into font does.
class TextConverter {
  public:
    TextConverter(const Scheme& from, const Scheme& to, ConversionOptions options = {});

    // Converts one line (no line end in it) and appends the result to out. When origins is given,
    // one entry is appended for each unit appended to out: the index in line of the source unit
    // that it comes from (for a pattern, its first unit). Problems are appended in column order.
    // Nothing is thrown for an unknown character: the caller decides from the problems.
    void ConvertLine(CodeUnitsView line, CodeUnits& out, std::vector<std::uint32_t>* origins,
                     std::vector<ConversionProblem>& problems) const;

    // How far past a character converting it looks: a pattern, the pair after it, and what
    // follows that pair.
    static constexpr std::size_t kLookahead = 8;
    // Converts the start of a line of which only text is known yet, as ConvertLine would the
    // whole: the characters that start before limit, which is at most text.size() - kLookahead.
    // Returns the index in text of the first character left, where the rest of the line (text
    // from there, and what follows it) is to be taken up.
    std::size_t ConvertStart(CodeUnitsView text, std::size_t limit, CodeUnits& out,
                             std::vector<ConversionProblem>& problems) const;

    // Into a script, where the words that cannot be Pali, left in Roman, are told (none: not told).
    void TellLeftInRoman(LeftInRoman* left) { m_left = left; }

    const Scheme& from() const { return m_from; }
    const Scheme& to() const { return m_to; }

  private:
    std::size_t Convert(CodeUnitsView line, std::size_t limit, CodeUnits& out,
                        std::vector<std::uint32_t>* origins,
                        std::vector<ConversionProblem>& problems) const;

    std::size_t ConvertThroughRoman(CodeUnitsView line, std::size_t limit, CodeUnits& out,
                                    std::vector<std::uint32_t>* origins,
                                    std::vector<ConversionProblem>& problems) const;

    struct Tables;
    struct ScriptStages;
    const Scheme& m_from;
    const Scheme& m_to;
    ConversionOptions m_options;
    std::shared_ptr<const Tables> m_tables;
    std::shared_ptr<const ScriptStages> m_script;  // from or into a script
    LeftInRoman* m_left = nullptr;
};

}  // namespace akkharin
