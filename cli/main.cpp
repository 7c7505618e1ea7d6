// akkharin-convert: the converter of the Windows program, for the command line.

#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "convert_text_file.h"
#include "file_error.h"
#include "file_identity.h"
#include "fonts.h"
#include "options.h"
#include "standard_stream_file.h"
#include "text_stream.h"

namespace {

using namespace akkharin;
using namespace akkharin::cli;

constexpr int kSuccess = 0;
constexpr int kFileFailure = 1;
constexpr int kUsageFailure = 2;

constexpr std::string_view kStandardStream = "-";

// How messages name a file: the path as it was typed, or the stream "-" stands for.
std::string Named(const std::string& path, const char* standardStream) {
    return path == kStandardStream ? standardStream : path;
}

void Complain(const std::string& message) {
    std::fputs(("akkharin-convert: " + message + "\n").c_str(), stderr);
}

// What --help, --version and --list-fonts print; a full disk or a closed pipe must not pass for
// success.
int Print(const std::string& text) {
    std::fputs(text.c_str(), stdout);
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        Complain("cannot write to standard output");
        return kFileFailure;
    }
    return kSuccess;
}

std::string FontList() {
    std::string text;
    for (const FontName& font : FontNames()) {
        char line[80];
        std::snprintf(line, sizeof line, "%d  %-13s %s\n", font.code,
                      std::string(font.option).c_str(), std::string(font.caption).c_str());
        text += line;
    }
    return text;
}

std::unique_ptr<TextReader> OpenInput(const std::string& path, std::string& reason) {
    // A named stream, so that a failure still names something the user can recognise.
    if (path == kStandardStream) {
        return std::make_unique<TextReader>(std::make_unique<StandardStreamFile>(STDIN_FILENO),
                                            "standard input");
    }
    return OpenTextReader(path, &reason);
}

std::unique_ptr<TextWriter> OpenOutput(const std::string& path, std::string& reason) {
    if (path == kStandardStream) {
        return std::make_unique<TextWriter>(std::make_unique<StandardStreamFile>(STDOUT_FILENO),
                                            "standard output");
    }
    return OpenTextWriter(path, &reason);
}

int Convert(const Options& options) {
    try {
        std::string reason;
        // Opened before the output, so that the output is closed first when a failure unwinds.
        auto input = OpenInput(options.input, reason);
        if (!input) {
            Complain("cannot open the input " + options.input + ": " + reason);
            return kFileFailure;
        }
        if (IsSameRegularFile(options.input, options.output)) {
            Complain("the output " + Named(options.output, "standard output") +
                     " is the same file as the input " + Named(options.input, "standard input"));
            return kFileFailure;
        }
        auto output = OpenOutput(options.output, reason);
        if (!output) {
            Complain("cannot open the output " + options.output + ": " + reason);
            return kFileFailure;
        }
        if (IsRegularOutput(options.output)) {
            output->Empty();
        }
        ConvertTextFile(*input, *output, options.font);
        input->Close();
        output->Close();
    } catch (const FileError& error) {
        // Both streams are gone by now, so the output holds all that reached it.
        Complain(error.text());
        return kFileFailure;
    }
    return kSuccess;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string_view> args(argv + 1, argv + argc);
    const ParsedOptions parsed = ParseOptions(args);
    if (!parsed.error.empty()) {
        Complain(parsed.error);
        std::fputs(std::string(UsageText()).c_str(), stderr);
        return kUsageFailure;
    }

    switch (parsed.options.action) {
        case Action::help:
            return Print(HelpText());
        case Action::version:
            return Print("akkharin-convert " AKKHARIN_VERSION "\n");
        case Action::listFonts:
            return Print(FontList());
        case Action::convert:
            break;
    }
    return Convert(parsed.options);
}
