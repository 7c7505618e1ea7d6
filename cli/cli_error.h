#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>

#include "file_error.h"
#include "text_converter.h"

namespace akkharin::cli {

// A failure to report as it stands: the text names the file and says what went wrong.
class CliError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Prints "akkharin-convert: MESSAGE" on standard error, as every failure and warning is said.
void Complain(const std::string& message);

// A character as messages name it, "U+015B".
std::string CodePoint(char32_t character);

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
                               const Scheme& target);
// "PLACE: Ā (byte 0xEE) is written as typed text that reads back differently"
std::string AmbiguousMessage(const std::string& place, const std::string& letter);
// "NAME: 3 more places written ambiguously", for all those past kMostWarningsShown of total.
std::string MoreAmbiguousMessage(const std::string& name, std::size_t total);
// "NAME: replaced 2 characters that CSX cannot show with '?'"
std::string ReplacedMessage(const std::string& name, std::size_t replaced, const Scheme& target);

// Whether a failed write's errno value is a full disk (or a full quota).
bool IsDiskFull(int error);
// A full disk as the Windows program says it, "Disk full while accessing PATH.", for an output
// named NAME: "standard output", or a path, which is made absolute.
std::string DiskFullMessage(const std::string& name);

}  // namespace akkharin::cli
