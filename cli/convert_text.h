#pragma once

#include <string_view>

#include "akkharin/akkharin.h"
#include "input_file.h"
#include "output_file.h"
#include "progress.h"

namespace akkharin::cli {

// Converts the text file input into output as the options say, saying each warning as it comes.
// sample is the input's first bytes, peeked: what tells a binary file and, from "auto", the
// scheme. Throws akkharin::Error for a text that cannot be converted, naming the input, line and
// column, and CliError for a file that fails. The bytes read are told to progress.
void ConvertText(InputFile& input, OutputFile& output, const akkharin::Options& options,
                 Progress& progress, std::string_view sample);

}  // namespace akkharin::cli
