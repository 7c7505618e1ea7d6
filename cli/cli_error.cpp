#include "cli_error.h"

#include <cerrno>
#include <cstdio>
#include <vector>

#include "file_error.h"
#include "raw_file.h"
#include "unicode_text.h"

namespace akkharin::cli {

void Complain(const std::string& message) {
    std::fputs(("akkharin-convert: " + message + "\n").c_str(), stderr);
}

std::string CodePoint(char32_t character) {
    char text[16];
    std::snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(character));
    return text;
}

namespace {

// The character that a font's byte stands for.
char32_t CharacterOfByte(const Scheme& font, const ConversionOptions& options, char32_t unit) {
    CodeUnits character;
    std::vector<ConversionProblem> none;
    TextConverter(font, UnicodeScheme(), options)
        .ConvertLine(CodeUnits(1, unit), character, nullptr, none);
    return character.empty() ? unit : character[0];
}

std::string Byte(char32_t unit) {
    char byte[8];
    std::snprintf(byte, sizeof byte, "0x%02X", static_cast<unsigned>(unit));
    return std::string("byte ") + byte;
}

}  // namespace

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
                               const Scheme& target) {
    return place + ": " + what + " cannot be written in " + std::string(target.displayName) +
           " (--replace-unknown writes '?')";
}

std::string AmbiguousMessage(const std::string& place, const std::string& letter) {
    return place + ": " + letter + " is written as typed text that reads back differently";
}

std::string MoreAmbiguousMessage(const std::string& name, std::size_t total) {
    return name + ": " + std::to_string(total - kMostWarningsShown) +
           " more places written ambiguously";
}

std::string ReplacedMessage(const std::string& name, std::size_t replaced, const Scheme& target) {
    return name + ": replaced " + std::to_string(replaced) +
           (replaced == 1 ? " character" : " characters") + " that " +
           std::string(target.displayName) + " cannot show with '?'";
}

bool IsDiskFull(int error) {
    return error == ENOSPC || error == EDQUOT;
}

std::string DiskFullMessage(const std::string& name) {
    return FileError(FileError::diskFull, name == "standard output" ? name : AbsolutePath(name))
        .text();
}

}  // namespace akkharin::cli
