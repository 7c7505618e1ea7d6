#pragma once

#include "input_file.h"
#include "options.h"
#include "output_file.h"
#include "progress.h"
#include "text/convert_text.h"

namespace akkharin::cli {

using akkharin::TextReport;

// Converts the text file input into output as the options say. Throws CliError for a character the
// target cannot show (unless options ask for '?'), naming the input, line and column; prints a
// warning for each place written ambiguously in the typed scheme.
// The bytes read are told to progress.
TextReport ConvertText(InputFile& input, OutputFile& output, const Options& options,
                       Progress& progress);

}  // namespace akkharin::cli
