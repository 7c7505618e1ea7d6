#pragma once

#include <span>
#include <string>
#include <string_view>

#include "target_font.h"

namespace akkharin::cli {

enum class Action { convert, listFonts, help, version };

struct Options {
    Action action = Action::convert;
    TargetFont font = fontLeedsBit;
    std::string input;   // "-" is standard input
    std::string output;  // "-" is standard output
};

struct ParsedOptions {
    Options options;
    std::string error;  // empty when the arguments made sense
};

// Reads the arguments after the program name. Touches nothing: a bad command line must be
// refused before any file is opened.
ParsedOptions ParseOptions(std::span<const std::string_view> args);

// The synopsis printed after a usage error and at the top of --help.
std::string_view UsageText();
// The full text of --help.
std::string HelpText();

}  // namespace akkharin::cli
