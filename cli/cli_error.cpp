#include "cli_error.h"

#include <cerrno>
#include <cstdio>

#include "akkharin/akkharin.h"
#include "file_error.h"
#include "progress.h"
#include "raw_file.h"

namespace akkharin::cli {

namespace {

// What a shell's $'...' writes for a byte that is not shown as it is.
std::string Escaped(unsigned char byte) {
    switch (byte) {
        case '\a':
            return "\\a";
        case '\b':
            return "\\b";
        case '\t':
            return "\\t";
        case '\n':
            return "\\n";
        case '\v':
            return "\\v";
        case '\f':
            return "\\f";
        case '\r':
            return "\\r";
        default:
            break;
    }
    char octal[8];
    std::snprintf(octal, sizeof octal, "\\%03o", byte);
    return octal;
}

// The length of the character at name[at] when it may be shown as it is, else 0: a control
// character (C0, DEL, C1) or a byte that is not UTF-8 is not.
std::size_t ShownLength(std::string_view name, std::size_t at) {
    char32_t character = 0;
    const int length = DecodeUtf8At(name, at, &character);
    if (length <= 0 || character < 0x20 || (character >= 0x7F && character < 0xA0)) {
        return 0;
    }
    return static_cast<std::size_t>(length);
}

}  // namespace

std::string ShownName(std::string_view name) {
    bool plain = true;
    for (std::size_t at = 0; at < name.size() && plain;) {
        const std::size_t length = ShownLength(name, at);
        plain = length > 0;
        at += length;
    }
    if (plain) {
        return std::string(name);
    }
    std::string shown;
    enum { none, quoted, escaped } open = none;  // the kind of quotes open
    for (std::size_t at = 0; at < name.size();) {
        const std::size_t length = ShownLength(name, at);
        const bool escape = length == 0;
        if (escape && open != escaped) {
            shown += open == quoted ? "'$'" : "$'";
            open = escaped;
        } else if (!escape && open != quoted) {
            shown += open == escaped ? "''" : "'";
            open = quoted;
        }
        if (escape) {
            shown += Escaped(static_cast<unsigned char>(name[at++]));
        } else {
            const std::string_view character = name.substr(at, length);
            shown += character == "'" ? "'\\''" : std::string(character);
            at += length;
        }
    }
    return shown + "'";
}

void Complain(const std::string& message) {
    if (Progress* const progress = Progress::Current()) {
        progress->Clear();  // a message never starts in the middle of the line
    }
    std::fputs(("akkharin-convert: " + message + "\n").c_str(), stderr);
}

bool IsDiskFull(int error) {
    return error == ENOSPC || error == EDQUOT;
}

std::string DiskFullMessage(const std::string& name) {
    return FileError(FileError::diskFull,
                     name == "standard output" ? name : ShownName(AbsolutePath(name)))
        .text();
}

}  // namespace akkharin::cli
