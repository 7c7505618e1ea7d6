#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "akkharin/akkharin.h"

namespace akkharin::cli {

enum class Action { convert, detect, listFonts, listSchemes, help, version };

// The command line's own options beside the conversion's, which the engine checks.
struct CommandLine {
    Action action = Action::convert;
    akkharin::Options conversion{akkharin::OptionValues{}, akkharin::FrontEnd::commandLine};
    bool quiet = false;               // --quiet: no progress line
    std::string outputDir;            // set: every input goes to DIR/its own name
    std::string oldFormatsTo;         // with outputDir: "docx" or "odt" for old inputs
    std::vector<std::string> inputs;  // "-" is standard input; --detect's files
    std::string output;               // "-" is standard output
};

struct ParsedCommandLine {
    CommandLine options;
    std::string error;  // empty when the arguments made sense
};

// Reads the arguments after the program name. Touches nothing: a bad command line must be
// refused before any file is opened.
ParsedCommandLine ParseCommandLine(std::span<const std::string_view> args);

// The synopsis printed after a usage error and at the top of --help.
std::string_view UsageText();
// The full text of --help.
std::string HelpText();

}  // namespace akkharin::cli
