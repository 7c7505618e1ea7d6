#pragma once

#include "input_file.h"
#include "options.h"
#include "output_file.h"

namespace akkharin::cli {

// What a conversion has to tell the user besides success: warnings printed on the way.
struct TextReport {
    std::size_t linesNotUtf8 = 0;  // lines that held damaged input (not UTF-8, or damaged UTF-16)
    bool utf16 = false;            // and the input is UTF-16
    std::size_t replaced = 0;
    std::size_t ambiguous = 0;
};

// Converts the text file input into output as the options say. Throws CliError for a character the
// target cannot show (unless options ask for '?'), naming the input, line and column; prints a
// warning for each place written ambiguously in the typed scheme.
TextReport ConvertText(InputFile& input, OutputFile& output, const Options& options);

}  // namespace akkharin::cli
