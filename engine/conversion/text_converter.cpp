#include "conversion/text_converter.h"

#include <array>
#include <optional>
#include <stdexcept>
#include <unordered_map>

#include "schemes/compiled_pair.h"
#include "thread_room.h"
#include "unicode_text.h"

namespace akkharin {

namespace {

constexpr char32_t kNiggahita = 0x1E43;
constexpr char32_t kNiggahitaAbove = 0x1E41;
constexpr char32_t kCapitalNiggahita = 0x1E42;
constexpr char32_t kCapitalNiggahitaAbove = 0x1E40;

char32_t LetterOf(std::string_view utf8) {
    char32_t letter = 0;
    if (DecodeUtf8At(utf8, 0, &letter) != static_cast<int>(utf8.size())) {
        throw std::logic_error("a letter of the registry is not one UTF-8 character");
    }
    return letter;
}

// Either form of the niggahita is the same letter; the options say which one is written.
char32_t InForm(char32_t letter, NiggahitaForm form) {
    const bool above = form == NiggahitaForm::dotAbove;
    if (letter == kNiggahita || letter == kNiggahitaAbove) {
        return above ? kNiggahitaAbove : kNiggahita;
    }
    if (letter == kCapitalNiggahita || letter == kCapitalNiggahitaAbove) {
        return above ? kCapitalNiggahitaAbove : kCapitalNiggahita;
    }
    return letter;
}

char32_t OtherForm(char32_t letter) {
    switch (letter) {
        case kNiggahita:
            return kNiggahitaAbove;
        case kNiggahitaAbove:
            return kNiggahita;
        case kCapitalNiggahita:
            return kCapitalNiggahitaAbove;
        case kCapitalNiggahitaAbove:
            return kCapitalNiggahita;
        default:
            return letter;
    }
}

}  // namespace

struct TextConverter::Tables {
    // Reading the typed scheme: the letter of each row of the compiled reading.
    const CompiledPair* reading = nullptr;
    std::array<char32_t, 256> letterOfRow{};
    // Reading a font: the character of each byte.
    std::array<char32_t, 256> characterOfByte{};
    // Writing a font: the byte of each character it can show.
    std::unordered_map<char32_t, unsigned char> byteOfCharacter;
    // Writing the typed scheme: the pattern of each letter.
    std::unordered_map<char32_t, std::string_view> patternOfLetter;
};

// From a script: its reader, then Roman Unicode into the target; into a script: the source into
// Roman Unicode, then the script's writer.
struct TextConverter::ScriptStages {
    std::optional<ScriptReader> reader;
    std::optional<ScriptWriter> writer;
    std::unique_ptr<TextConverter> toRoman;    // a source that is no script
    std::unique_ptr<TextConverter> fromRoman;  // a target that is no script
};

TextConverter::TextConverter(const Scheme& from, const Scheme& to, ConversionOptions options)
    : m_from(from), m_to(to), m_options(options) {
    if (from.IsScript() || to.IsScript()) {
        auto stages = std::make_shared<ScriptStages>();
        if (from.IsScript()) {
            stages->reader.emplace(*from.script, InForm(kNiggahita, options.niggahita));
        } else if (from.kind != SchemeKind::unicode) {
            stages->toRoman = std::make_unique<TextConverter>(from, UnicodeScheme(), options);
        }
        if (to.IsScript()) {
            stages->writer.emplace(*to.script, options.spelling);
        } else {
            stages->fromRoman = std::make_unique<TextConverter>(UnicodeScheme(), to, options);
        }
        m_script = std::move(stages);
        return;
    }
    auto tables = std::make_shared<Tables>();
    const TransliterationTable letters = UnicodeScheme().table;
    auto letterOfPattern = [&](std::string_view pattern) {
        for (const Substitution& row : letters) {
            if (row.pattern == pattern) {
                return LetterOf(row.replacement);
            }
        }
        throw std::logic_error("a font's pattern has no letter");
    };

    tables->reading = &CompiledPair::For(UnicodeScheme());
    for (std::size_t row = 1; row <= tables->reading->rows().size(); ++row) {
        tables->letterOfRow.at(row) =
            InForm(LetterOf(tables->reading->Row(static_cast<std::uint8_t>(row)).replacement),
                   options.niggahita);
    }

    if (from.IsFont()) {
        for (unsigned byte = 0; byte < 256; ++byte) {
            tables->characterOfByte[byte] = Windows1252ToUnicode(static_cast<unsigned char>(byte));
        }
        for (const Substitution& row : from.table) {
            tables->characterOfByte[static_cast<unsigned char>(row.replacement[0])] =
                InForm(letterOfPattern(row.pattern), options.niggahita);
        }
        for (const ExtraCode& extra : from.extraCodes) {
            tables->characterOfByte[extra.byte] = InForm(extra.letter, options.niggahita);
        }
    }

    if (to.IsFont()) {
        std::array<bool, 256> isLetter{};
        for (const Substitution& row : to.table) {
            const auto byte = static_cast<unsigned char>(row.replacement[0]);
            isLetter[byte] = true;
            tables->byteOfCharacter.emplace(letterOfPattern(row.pattern), byte);
        }
        for (const ExtraCode& extra : to.extraCodes) {
            isLetter[extra.byte] = true;
            tables->byteOfCharacter[extra.letter] = extra.byte;
        }
        // A font that has a code for one form of the niggahita only writes that one for both.
        for (const char32_t letter :
             {kNiggahita, kNiggahitaAbove, kCapitalNiggahita, kCapitalNiggahitaAbove}) {
            if (!tables->byteOfCharacter.contains(letter) &&
                tables->byteOfCharacter.contains(OtherForm(letter))) {
                tables->byteOfCharacter[letter] = tables->byteOfCharacter[OtherForm(letter)];
            }
        }
        // Every other byte shows its Windows-1252 character, but only where the font has no letter.
        for (unsigned byte = 0; byte < 256; ++byte) {
            if (!isLetter[byte]) {
                tables->byteOfCharacter.emplace(
                    Windows1252ToUnicode(static_cast<unsigned char>(byte)),
                    static_cast<unsigned char>(byte));
            }
        }
    }

    if (to.kind == SchemeKind::typed) {
        for (const Substitution& row : letters) {
            tables->patternOfLetter.emplace(LetterOf(row.replacement), row.pattern);
        }
        tables->patternOfLetter.emplace(kNiggahitaAbove, ".m");
        tables->patternOfLetter.emplace(kCapitalNiggahitaAbove, ".M");
    }
    m_tables = std::move(tables);
}

void TextConverter::ConvertLine(CodeUnitsView line, CodeUnits& out,
                                std::vector<std::uint32_t>* origins,
                                std::vector<ConversionProblem>& problems) const {
    Convert(line, line.size(), out, origins, problems);
}

std::size_t TextConverter::ConvertStart(CodeUnitsView text, std::size_t limit, CodeUnits& out,
                                        std::vector<ConversionProblem>& problems) const {
    if (limit + kLookahead > text.size()) {
        throw std::logic_error("the start of a line is converted without the text after it");
    }
    return Convert(text, limit, out, nullptr, problems);
}

// Reads every character of line but writes only those that start before limit, each seeing what
// follows it; returns where the first one left starts.
std::size_t TextConverter::Convert(CodeUnitsView line, std::size_t limit, CodeUnits& out,
                                   std::vector<std::uint32_t>* origins,
                                   std::vector<ConversionProblem>& problems) const {
    if (m_script) {
        return ConvertThroughRoman(line, limit, out, origins, problems);
    }
    const Tables& tables = *m_tables;
    const std::size_t size = line.size();

    // Reading: the source units as characters, each with the index of the unit it starts at.
    auto readAt = [&](std::size_t at, std::size_t* length) -> char32_t {
        *length = 1;
        const char32_t unit = line[at];
        switch (m_from.kind) {
            case SchemeKind::font:
                return unit < 256 ? tables.characterOfByte[unit] : unit;
            case SchemeKind::unicode:
            case SchemeKind::script:  // converted through Roman, never here
                return InForm(unit, m_options.niggahita);
            case SchemeKind::typed:
                break;
        }
        if (at + 1 >= size) {
            return unit;
        }
        const std::uint8_t row =
            tables.reading->Taken(unit, line[at + 1], at + 2 < size ? line[at + 2] : 0);
        if (row == CompiledPair::kNone) {
            return unit;
        }
        *length = 2;
        return tables.letterOfRow[row];
    };

    // The characters of the line, for the typed scheme's writer, which must look ahead to see
    // how its output will be read back.
    struct Character {
        char32_t value;
        std::uint32_t origin;
    };
    std::vector<Character> characters;
    characters.reserve(size);
    for (std::size_t at = 0; at < size;) {
        std::size_t length = 1;
        const char32_t character = readAt(at, &length);
        characters.push_back({character, static_cast<std::uint32_t>(at)});
        at += length;
    }

    std::size_t written = 0;  // the characters to write
    while (written < characters.size() && characters[written].origin < limit) {
        ++written;
    }
    const std::size_t rest = written < characters.size() ? characters[written].origin : size;

    auto emit = [&](char32_t unit, std::uint32_t origin) {
        out.push_back(unit);
        if (origins) {
            origins->push_back(origin);
        }
    };

    switch (m_to.kind) {
        case SchemeKind::unicode:
        case SchemeKind::script:  // converted through Roman, never here
            for (std::size_t index = 0; index < written; ++index) {
                emit(characters[index].value, characters[index].origin);
            }
            return rest;
        case SchemeKind::font:
            for (std::size_t index = 0; index < written; ++index) {
                const Character& c = characters[index];
                const auto found = tables.byteOfCharacter.find(c.value);
                if (found != tables.byteOfCharacter.end()) {
                    emit(found->second, c.origin);
                    continue;
                }
                problems.push_back({ConversionProblem::unknown, c.origin + 1u, line[c.origin]});
                emit(U'?', c.origin);
            }
            return rest;
        case SchemeKind::typed:
            break;
    }

    // Writing the typed scheme: each letter becomes its pattern. A reader of the result takes
    // pairs from the left, so a character is written ambiguously when what it becomes, together
    // with what follows, reads back as something else: "a" before "a", "." before "t", "Ā"
    // before "a".
    auto spelling = [&](std::size_t index) -> std::u32string {
        const char32_t value = characters[index].value;
        const auto found = tables.patternOfLetter.find(value);
        if (found == tables.patternOfLetter.end()) {
            return std::u32string(1, value);
        }
        return std::u32string(found->second.begin(), found->second.end());
    };
    auto isLetter = [&](std::size_t index) {
        return tables.patternOfLetter.contains(characters[index].value);
    };
    // The first two units that follow character index, as the reader sees them.
    auto following = [&](std::size_t index, std::size_t count) {
        std::u32string ahead;
        for (std::size_t next = index + 1; next < characters.size() && ahead.size() < count;
             ++next) {
            ahead += spelling(next);
        }
        return ahead.substr(0, count);
    };
    auto readsAsPair = [&](char32_t first, char32_t second, char32_t after) {
        return tables.reading->Taken(first, second, after) != CompiledPair::kNone;
    };
    for (std::size_t index = 0; index < written; ++index) {
        const std::u32string spelt = spelling(index);
        const std::u32string ahead = following(index, 2);
        const char32_t next = ahead.size() > 0 ? ahead[0] : 0;
        bool misread = false;
        if (isLetter(index)) {
            misread = !readsAsPair(spelt[0], spelt[1], next);
        } else if (next != 0) {
            const char32_t after = ahead.size() > 1 ? ahead[1] : 0;
            misread = readsAsPair(spelt[0], next, after);
        }
        if (misread) {
            problems.push_back({ConversionProblem::ambiguous, characters[index].origin + 1u,
                                line[characters[index].origin]});
        }
        for (const char32_t unit : spelt) {
            emit(unit, characters[index].origin);
        }
    }
    return rest;
}

// A piece of a long line ends before a space or tab, where no cluster and no typed pattern can be
// cut: the last one before limit (or limit itself, in a line that has none).
std::size_t TextConverter::ConvertThroughRoman(CodeUnitsView line, std::size_t limit,
                                               CodeUnits& out, std::vector<std::uint32_t>* origins,
                                               std::vector<ConversionProblem>& problems) const {
    const ScriptStages& stages = *m_script;
    std::size_t end = line.size();
    if (limit < line.size()) {
        std::size_t cut = limit;
        while (cut > 0 && !CanCutBefore(line[cut])) {
            --cut;
        }
        end = cut > 0 ? cut : limit;
    }
    const CodeUnitsView piece = line.substr(0, end);

    // Where each Roman unit came from is kept only when it is asked for or a problem may need it.
    const bool tracing = origins || (stages.fromRoman && m_to.kind != SchemeKind::unicode);
    AKKHARIN_THREAD_LOCAL CodeUnits roman;
    AKKHARIN_THREAD_LOCAL std::vector<std::uint32_t> romanOrigins;
    roman.clear();
    romanOrigins.clear();
    if (stages.reader) {
        stages.reader->Read(piece, roman, tracing ? &romanOrigins : nullptr);
    } else if (stages.toRoman) {
        stages.toRoman->ConvertLine(piece, roman, &romanOrigins, problems);
    } else {
        roman.assign(piece.begin(), piece.end());
        if (tracing) {
            romanOrigins.resize(piece.size());
            for (std::size_t i = 0; i < piece.size(); ++i) {
                romanOrigins[i] = static_cast<std::uint32_t>(i);
            }
        }
    }

    AKKHARIN_THREAD_LOCAL std::vector<std::uint32_t> writtenOrigins;
    writtenOrigins.clear();
    if (stages.writer) {
        LeftInRoman untold;
        WritePaliWords(*stages.writer, roman, out, origins ? &writtenOrigins : nullptr,
                       m_left ? *m_left : untold);
    } else if (m_to.kind == SchemeKind::unicode) {
        // Into Unicode as Unicode into Unicode goes: the niggahita in its form.
        const std::size_t first = out.size();
        for (const char32_t c : roman) {
            out.push_back(InForm(c, m_options.niggahita));
        }
        if (origins) {
            for (std::size_t i = first; i < out.size(); ++i) {
                writtenOrigins.push_back(static_cast<std::uint32_t>(i - first));
            }
        }
    } else {
        std::vector<ConversionProblem> found;
        stages.fromRoman->ConvertLine(roman, out, origins ? &writtenOrigins : nullptr, found);
        for (ConversionProblem problem : found) {
            const std::uint32_t at = romanOrigins[problem.column - 1];
            problem.column = at + 1u;
            problem.character = line[at];
            problems.push_back(problem);
        }
    }
    if (origins) {
        for (const std::uint32_t at : writtenOrigins) {
            origins->push_back(romanOrigins[at]);
        }
    }
    return end;
}

}  // namespace akkharin
