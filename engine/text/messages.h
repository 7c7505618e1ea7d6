#pragma once

// What a conversion says, in the words of the command line, so that every front end (the command
// line, the browser package) says the same of the same input. A front end puts its own name first
// ("akkharin-convert: "), or nothing.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "akkharin/error.h"
#include "conversion/task.h"
#include "conversion/text_converter.h"
#include "schemes/scheme_registry.h"
#include "text/control_names.h"
#include "text/convert_text.h"

namespace akkharin {

// What a message tells a person to do, in the words of the front end that shows it: the command
// line's options by default (text/control_names.h), the page's controls where it says them.
struct ControlNames {
    std::string replaceUnknown = NameOf(Control::replaceUnknown, FrontEnd::commandLine);
    // "cannot tell ...: give --from"
    std::string giveFrom = "give " + NameOf(Control::source, FrontEnd::commandLine);
};

// A character as messages name it, "U+015B".
std::string CodePoint(char32_t character);

// What a unit of text in a scheme reads as in Unicode: for a font, the character its byte stands
// for.
char32_t CharacterOfUnit(const Scheme& scheme, const ConversionOptions& options, char32_t unit);

// A unit of text in a scheme as messages name it: a code point, or for a font the byte with the
// character it stands for, "byte 0xA9 (U+00A9)".
std::string DescribeUnit(const Scheme& scheme, const ConversionOptions& options, char32_t unit);

// A unit of text as a warning about the letter it is names it: for a font, the character it
// stands for and the byte, "Ā (byte 0xEE)"; otherwise the code point.
std::string DescribeLetter(const Scheme& scheme, const ConversionOptions& options, char32_t unit);

// The warnings and refusals that text files and documents share. PLACE is "notes.txt:3:14" or
// "notes.docx: word/document.xml, paragraph 12", NAME the file's name, TARGET the scheme written.
inline constexpr std::size_t kMostWarningsShown = 20;  // ambiguous places told one by one
// "PLACE: U+015F cannot be written in CSX (--replace-unknown writes '?')"
std::string CannotWriteMessage(const std::string& place, const std::string& what,
                               const Scheme& target, const ControlNames& controls = {});
// "PLACE: Ā (byte 0xEE) is written as typed text that reads back differently"
std::string AmbiguousMessage(const std::string& place, const std::string& letter);
// "NAME: 3 more places written ambiguously", for all those past kMostWarningsShown of total.
std::string MoreAmbiguousMessage(const std::string& name, std::size_t total);
// "NAME: replaced 2 characters that CSX cannot show with '?'"
std::string ReplacedMessage(const std::string& name, std::size_t replaced, const Scheme& target);

// "PLACE: reading stopped at a Ctrl-Z (byte 0x1A), where the Windows program stops too: the 15
// bytes after it were not converted"
std::string StoppedMessage(const std::string& place, std::uint64_t bytesNotConverted);

// Scheme names joined by commas: "leedsbit, times-norman".
std::string NamesOf(const std::vector<const Scheme*>& schemes);

// "x.txt looks like Myanmar in the Zawgyi encoding (...)": refused by the detection, and a
// warning when Myanmar is given.
std::string ZawgyiMessage(const std::string& name);

// The scheme of the text named name, decided from sample, its first kDetectionSample bytes; says
// how it was decided when that was not plain. Throws Error when it is not decided.
const Scheme& DetectTextScheme(std::string_view sample, const std::string& name, const Say& say,
                               const ControlNames& controls = {});

// Converts the text named name as ConvertFedTextByBlock does, saying each warning through say:
// the places written ambiguously as they come, then where typed text stopped at a Ctrl-Z, the
// damaged lines read, the characters replaced and the ambiguous places not told one by one. Throws
// Error for a character the target cannot show, after saying the damaged lines read until then,
// and whatever source and sink throw.
Task<TextReport> ConvertNamedText(ByteSource& source, ByteSink& sink, const TextOptions& options,
                                  const std::string& name, const Say& say,
                                  const ControlNames& controls = {});

}  // namespace akkharin
