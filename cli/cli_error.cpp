#include "cli_error.h"

#include <cerrno>
#include <cstdio>
#include <system_error>
#include <vector>

#include "file_error.h"
#include "raw_file.h"

namespace akkharin::cli {

void Complain(const std::string& message) {
    std::fputs(("akkharin-convert: " + message + "\n").c_str(), stderr);
}

std::string CodePoint(char32_t character) {
    char text[16];
    std::snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(character));
    return text;
}

std::string DescribeUnit(const Scheme& scheme, const ConversionOptions& options, char32_t unit) {
    if (!scheme.IsFont()) {
        return CodePoint(unit);
    }
    CodeUnits character;
    std::vector<ConversionProblem> none;
    TextConverter(scheme, UnicodeScheme(), options)
        .ConvertLine(CodeUnits(1, unit), character, nullptr, none);
    char byte[8];
    std::snprintf(byte, sizeof byte, "0x%02X", static_cast<unsigned>(unit));
    return std::string("byte ") + byte + " (" + CodePoint(character.empty() ? unit : character[0]) +
           ")";
}

std::string Reason(int error) {
    return std::generic_category().message(error);
}

bool IsDiskFull(int error) {
    return error == ENOSPC || error == EDQUOT;
}

std::string DiskFullMessage(const std::string& name) {
    return FileError(FileError::diskFull, name == "standard output" ? name : AbsolutePath(name))
        .text();
}

}  // namespace akkharin::cli
