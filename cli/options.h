#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "paragraph_text.h"
#include "schemes/scheme_registry.h"
#include "conversion/stream_converter.h"
#include "conversion/text_converter.h"

namespace akkharin::cli {

enum class Action { convert, detect, listFonts, listSchemes, help, version };

struct Options {
    Action action = Action::convert;
    const Scheme* from = &TypedScheme();
    bool fromAuto = false;  // --from auto: each input's scheme is found from its bytes
    bool allText = false;   // documents: all text is in --from's font, whatever font it names
    bool quiet = false;     // --quiet: no progress line
    const Scheme* to = SchemeOfFont(fontLeedsBit);
    ConversionOptions conversion;
    LineEnd lineEnd = LineEnd::crlf;
    std::string unicodeFont{document::kFallbackFont};  // given to text converted to Unicode
    std::string scriptFont;    // given to text converted into a script; empty: the script's own
    std::string onlyFont;      // documents: convert only text in this font
    std::string outputDir;     // set: every input goes to DIR/its own name
    std::string oldFormatsTo;  // with outputDir: "docx" or "odt" for old inputs
    std::vector<std::string> inputs;  // "-" is standard input; --detect's files
    std::string output;               // "-" is standard output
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
