#pragma once

#include <string_view>

#include "akkharin/akkharin.h"
#include "input_file.h"
#include "output_file.h"
#include "progress.h"

namespace akkharin::cli {

// Converts the text file input into output as the options say, saying each warning as it comes.
// Any bytes are read as text, as the Windows program reads them, but a file that begins as a
// binary format does is told: it is likely in the wrong place, or a document under a text name.
// Throws akkharin::Error for a text that cannot be converted, naming the input, line and column,
// and CliError for a file that fails. The bytes read are told to progress.
void ConvertTextJob(InputFile& input, OutputFile& output, const akkharin::Options& options,
                    Progress& progress);

}  // namespace akkharin::cli
