/*
 * Builds the text of the notices and refusals given when a text is converted, and decides which of
 * them are said and in what order. Small helpers turn units, places and counts into phrases; the
 * message functions join these into whole sentences. DetectTextScheme settles the source scheme
 * from a sample, or throws. ConvertNamedText runs the block conversion with a Warnings listener
 * that speaks while text is still being converted, then reads the TextReport for the notices that
 * need totals. Notices go out through the caller's say, while refusals are thrown as Error.
 */
#include "text/messages.h"

#include <cstdio>
#include <optional>

#include "detection/scheme_detection.h"
#include "scripts/zawgyi.h"
#include "unicode_text.h"
#include "windows1252.h"

namespace akkharin {

// Pads to at least four hex digits and lets longer values grow: 0x41 gives "U+0041", 0x11000 gives
// "U+11000". The longest 32-bit value needs 11 chars with its terminator, so the buffer holds it.
std::string CodePoint(char32_t character) {
    char text[16];
    std::snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(character));
    return text;
}

namespace {

// The character that a font's byte stands for.
char32_t CharacterOfByte(const Scheme& font, const ConversionOptions& options, char32_t unit) {
    // Runs the real converter on a line of one unit, so messages agree with what a conversion
    // under the same options reads. Problems are collected in a local list and dropped.
    CodeUnits character;
    std::vector<ConversionProblem> none;
    TextConverter(font, UnicodeScheme(), options)
        .ConvertLine(CodeUnits(1, unit), character, nullptr, none);
    // A unit that converts to nothing stands for itself, so a message still has something to name;
    // of a longer result only the first character is kept.
    return character.empty() ? unit : character[0];
}

// The digits argument is a minimum width, filled with zeros: 0xA with 2 digits gives "0x0A", while
// a wider value is printed whole.
std::string Hex(std::uint32_t value, int digits) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%0*X", digits, static_cast<unsigned>(value));
    return text;
}

std::string Byte(char32_t unit) {
    return "byte " + Hex(unit, 2);
}

std::string Place(const std::string& name, TextPlace place) {
    return name + ":" + std::to_string(place.line) + ":" + std::to_string(place.column);
}

// What damaged input was read as, named as the input holds it.
std::string DescribeDamage(const DamagedUnit& damage) {
    // For example, a stray byte 0xE9 is told as "byte 0xE9 (not UTF-8, read as Windows-1252
    // U+00E9)". halfUnit leaves the switch for the return below, so every path ends in a return.
    switch (damage.kind) {
        case DamagedUnit::notUtf8:
            return "byte " + Hex(damage.what, 2) + " (not UTF-8, read as Windows-1252 " +
                   CodePoint(Windows1252ToUnicode(static_cast<unsigned char>(damage.what))) + ")";
        case DamagedUnit::loneSurrogate:
            return "UTF-16 unit " + Hex(damage.what, 4) + " (a lone surrogate, read as U+FFFD)";
        case DamagedUnit::halfUnit:
            break;
    }
    return "byte " + Hex(damage.what, 2) + " (half a UTF-16 unit at the end, read as U+FFFD)";
}

// The first places written ambiguously are told one by one, the rest counted at the end.
class Warnings : public TextEvents {
  public:
    // Keeps references, not copies: the name, options and say must outlive this object, and
    // options.from must be set before an ambiguous place is reported.
    Warnings(const std::string& name, const TextOptions& options, const Say& say)
        : m_name(name), m_options(options), m_say(say) {}

    void Ambiguous(TextPlace place, char32_t character, std::size_t number) override {
        if (number <= kMostWarningsShown) {
            m_say(
                AmbiguousMessage(Place(m_name, place),
                                 DescribeLetter(*m_options.from, m_options.conversion, character)));
        }
    }

  private:
    const std::string& m_name;
    const TextOptions& m_options;
    const Say& m_say;
};

// Says nothing when no line was damaged. It counts lines, not bytes, so a line with several bad
// bytes adds to the count as one line.
void SayDamage(const std::string& name, const TextReport& report, const Say& say) {
    if (report.linesNotUtf8 > 0) {
        say(name + ": " + std::to_string(report.linesNotUtf8) +
            (report.linesNotUtf8 == 1 ? " line holds" : " lines hold") +
            (report.utf16 ? " damaged UTF-16 (a lone surrogate, or half a unit at the end); "
                            "it was read as U+FFFD"
                          : " bytes that are not UTF-8; they were read as Windows-1252"));
    }
}

}  // namespace

char32_t CharacterOfUnit(const Scheme& scheme, const ConversionOptions& options, char32_t unit) {
    return scheme.IsFont() ? CharacterOfByte(scheme, options, unit) : unit;
}

std::string DescribeUnit(const Scheme& scheme, const ConversionOptions& options, char32_t unit) {
    if (!scheme.IsFont()) {
        return CodePoint(unit);
    }
    return Byte(unit) + " (" + CodePoint(CharacterOfByte(scheme, options, unit)) + ")";
}

std::string DescribeLetter(const Scheme& scheme, const ConversionOptions& options, char32_t unit) {
    if (!scheme.IsFont()) {
        return CodePoint(unit);
    }
    std::string letter;
    AppendUtf8(letter, CharacterOfByte(scheme, options, unit));
    return letter + " (" + Byte(unit) + ")";
}

std::string CannotWriteMessage(const std::string& place, const std::string& what,
                               const Scheme& target, const ControlNames& controls) {
    return place + ": " + what + " cannot be written in " + std::string(target.displayName) + " (" +
           controls.replaceUnknown + " writes '?')";
}

std::string AmbiguousMessage(const std::string& place, const std::string& letter) {
    return place + ": " + letter + " is written as typed text that reads back differently";
}

std::string MoreAmbiguousMessage(const std::string& name, std::size_t total) {
    // The subtraction is unsigned, so total must not be below kMostWarningsShown or it wraps to a
    // huge number; ConvertNamedText calls this only when total is greater.
    return name + ": " + std::to_string(total - kMostWarningsShown) +
           " more places written ambiguously";
}

std::string ReplacedMessage(const std::string& name, std::size_t replaced, const Scheme& target) {
    return name + ": replaced " + std::to_string(replaced) +
           (replaced == 1 ? " character" : " characters") + " that " +
           std::string(target.displayName) + " cannot show with '?'";
}

std::string StoppedMessage(const std::string& place, std::uint64_t bytesNotConverted) {
    return place +
           ": reading stopped at a Ctrl-Z (byte 0x1A), where the Windows program stops too: " +
           (bytesNotConverted == 1
                ? std::string("the byte after it was")
                : "the " + std::to_string(bytesNotConverted) + " bytes after it were") +
           " not converted";
}

std::string NamesOf(const std::vector<const Scheme*>& schemes) {
    std::string names;
    for (const Scheme* scheme : schemes) {
        // The separator depends on names being empty so far, so no comma leads the list, and an
        // empty list gives an empty string.
        names += (names.empty() ? "" : ", ") + std::string(scheme->name);
    }
    return names;
}

std::string ZawgyiMessage(const std::string& name) {
    return name + " looks like Myanmar in the Zawgyi encoding (\u1031 stored before its consonant)";
}

const Scheme& DetectTextScheme(std::string_view sample, const std::string& name, const Say& say,
                               const ControlNames& controls) {
    const SchemeGuess guess = DetectScheme(sample);
    // This test must come first, since everything after it dereferences guess.scheme.
    if (guess.scheme == nullptr) {
        throw guess.notPali
            ? Error(ErrorKind::notPali, NotPaliMessage(name, controls.giveFrom))
            : Error(ErrorKind::undecidedScheme, UndecidedMessage(guess, name, controls.giveFrom));
    }
    // Checked before any notice is said, so text that is refused is not first announced as read in
    // some scheme.
    if (guess.scheme->name == "myanmar" && LooksLikeZawgyi(sample)) {
        throw Error(ZawgyiMessage(name) +
                    ", which is not read here: convert it to Unicode "
                    "Myanmar first (a Zawgyi converter does), then " +
                    controls.giveFrom + " myanmar");
    }
    // Schemes that read the sample alike take precedence over doubt: when both hold, only the
    // first is told. A sure guess with no equals is returned silently.
    if (!guess.alike.empty()) {
        say(name + ": read as " + std::string(guess.scheme->name) + "; " +
            (guess.alike.size() + 1 == Schemes().size() ? std::string("every scheme")
                                                        : NamesOf(guess.alike)) +
            " would read it the same");
    } else if (!guess.sure) {
        say(name + ": read as " + std::string(guess.scheme->name) + ", which is likely (" +
            guess.evidence + ") but not sure");
    }
    return *guess.scheme;
}

// The reference parameters are used again after the conversion resumes, so what they refer to must
// live until the task has finished.
Task<TextReport> ConvertNamedText(ByteSource& source, ByteSink& sink, const TextOptions& options,
                                  const std::string& name, const Say& say,
                                  const ControlNames& controls) {
    TextReport report;
    Warnings warnings(name, options, say);
    std::optional<UnshowableCharacter> unshowable;
    try {
        co_await ConvertFedTextByBlock(source, sink, options, warnings, report);
    } catch (const UnshowableCharacter& stop) {
        // Copied out so that the refusal is composed after the try block, where the error thrown
        // in its place cannot be caught by the handlers here.
        unshowable = stop;
    } catch (...) {
        SayDamage(name, report, say);  // what was read so far, before the failure is told
        throw;
    }
    if (!unshowable) {
        // The place here has a line but no column, as in "notes.txt:3".
        if (report.bytesNotConverted > 0) {
            say(StoppedMessage(name + ":" + std::to_string(report.stopLine),
                               report.bytesNotConverted));
        }
        SayDamage(name, report, say);
        if (report.replaced > 0) {
            say(ReplacedMessage(name, report.replaced, *options.to));
        }
        // With 23 ambiguous places, Warnings has told those numbered up to 20 and this adds "3
        // more".
        if (report.ambiguous > kMostWarningsShown) {
            say(MoreAmbiguousMessage(name, report.ambiguous));
        }
        if (report.leftInRoman.words > 0) {
            say(name + ": " + LeftInRomanMessage(report.leftInRoman));
        }
        co_return report;
    }
    // Said before the throw, because the report is a local that the caller does not receive when
    // the conversion is refused.
    SayDamage(name, report, say);
    // Damaged input is named as it was read; a font's byte by the character it stands for.
    const char32_t character =
        unshowable->damage
            ? unshowable->character
            : CharacterOfUnit(*options.from, options.conversion, unshowable->character);
    // The error carries the line, column and character as values beside the message, so a front
    // end can point at the spot without parsing the text.
    throw Error(ErrorKind::unknownCharacter,
                CannotWriteMessage(
                    Place(name, unshowable->place),
                    unshowable->damage
                        ? DescribeDamage(*unshowable->damage)
                        : DescribeUnit(*options.from, options.conversion, unshowable->character),
                    *options.to, controls),
                ErrorPlace::InText(unshowable->place.line, unshowable->place.column, character));
}

}  // namespace akkharin
