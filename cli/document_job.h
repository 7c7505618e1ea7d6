#pragma once

#include <string>

#include "akkharin/akkharin.h"
#include "input_file.h"
#include "job.h"
#include "output_file.h"

namespace akkharin::cli {

// True when the two files are documents of the same format (or both text files).
bool SameDocumentFormat(const FileFormat& a, const FileFormat& b);
// The documents' extensions, for messages: ".docx, .docm, .dotx, .dotm, .odt, .ott", or with
// `last` between the last two and "text" first, "text, .docx, .docm, .dotx, .dotm, .odt or .ott".
std::string DocumentExtensionList();
std::string FormatList(const std::string& last);

// The whole input, read once from its descriptor: a document is read at offsets, from memory.
std::string ReadWhole(InputFile& input);

// Converts the document in input, a regular file of the type that its name gave, into output:
// reads it whole, then writes the whole new document to output's descriptor. name is the input's
// name in messages; the warnings go to say. Throws akkharin::Error for a document that cannot be
// converted and CliError for a file that fails.
void ConvertDocumentJob(const DocumentFormat& type, InputFile& input, OutputFile& output,
                        const akkharin::Options& options, const std::string& name, const Say& say);

}  // namespace akkharin::cli
