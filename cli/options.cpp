#include "options.h"

#include <vector>

#include "fonts.h"

namespace akkharin::cli {

namespace {

constexpr std::string_view kFontOption = "--font";

ParsedOptions Refuse(std::string reason) {
    return {Options{}, std::move(reason)};
}

ParsedOptions Only(Action action) {
    Options options;
    options.action = action;
    return {options, {}};
}

std::string Quoted(std::string_view text) {
    return "'" + std::string(text) + "'";
}

}  // namespace

ParsedOptions ParseOptions(std::span<const std::string_view> args) {
    Options options;
    std::vector<std::string_view> files;
    bool fontGiven = false;
    bool listFonts = false;
    bool optionsEnded = false;

    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        // A lone "-" names a standard stream, and after "--" a name may begin with a dash.
        if (optionsEnded || arg == "-" || !arg.starts_with('-')) {
            files.push_back(arg);
            continue;
        }
        if (arg == "--") {
            optionsEnded = true;
        } else if (arg == "--help") {
            return Only(Action::help);
        } else if (arg == "--version") {
            return Only(Action::version);
        } else if (arg == "--list-fonts") {
            listFonts = true;
        } else if (arg == kFontOption || arg.starts_with("--font=")) {
            std::string_view value;
            if (arg == kFontOption) {
                if (i + 1 == args.size()) {
                    return Refuse("--font needs a font code or name");
                }
                value = args[++i];
            } else {
                value = arg.substr(kFontOption.size() + 1);
            }
            if (fontGiven) {
                return Refuse("--font may be given only once");
            }
            const auto font = FindFont(value);
            if (!font) {
                return Refuse("unknown font " + Quoted(value) + " (see --list-fonts)");
            }
            options.font = *font;
            fontGiven = true;
        } else {
            return Refuse("unknown option " + Quoted(arg));
        }
    }

    if (listFonts) {
        if (fontGiven || !files.empty()) {
            return Refuse("--list-fonts takes no other arguments");
        }
        return Only(Action::listFonts);
    }
    if (files.size() < 2) {
        return Refuse(files.empty() ? "missing INPUT and OUTPUT" : "missing OUTPUT");
    }
    if (files.size() > 2) {
        return Refuse("too many arguments, starting at " + Quoted(files[2]));
    }
    options.input = files[0];
    options.output = files[1];
    return {options, {}};
}

std::string_view UsageText() {
    return "Usage: akkharin-convert [--font FONT] INPUT OUTPUT\n"
           "       akkharin-convert --list-fonts | --help | --version\n";
}

std::string HelpText() {
    std::string text(UsageText());
    text +=
        "\n"
        "Converts a text file of Pali typed in the ASCII transliteration scheme (aa, .t, ~n, \"n,\n"
        ".m ...) into the one-byte codes of a legacy 8-bit Pali font. Every other byte is copied\n"
        "unchanged; lines are written with CR LF endings.\n"
        "\n"
        "  --font FONT    the target font, a code or a name (see --list-fonts); default 2, "
        "leedsbit\n"
        "  --list-fonts   print the code, name and display name of each font\n"
        "  --help         print this text\n"
        "  --version      print the version\n"
        "\n"
        "INPUT - reads standard input, OUTPUT - writes standard output. An existing OUTPUT is\n"
        "replaced. OUTPUT may not be the same file as INPUT.\n"
        "\n"
        "Exit status: 0 on success, 1 when a file cannot be read or written, 2 for a wrong\n"
        "command line.\n";
    return text;
}

}  // namespace akkharin::cli
