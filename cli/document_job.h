#pragma once

#include <map>
#include <string>

#include "convert_document.h"
#include "input_file.h"
#include "options.h"
#include "output_file.h"

namespace akkharin::cli {

// The document conversion that the command line asks for, made once for the whole run.
document::DocumentOptions DocumentOptionsOf(const Options& options);

// True when the path names a document (by its extension in any letter case: .docx, .docm, .odt)
// rather than a text file.
bool IsDocumentPath(const std::string& path);
// True when the two paths are documents of the same format (or both text files).
bool SameDocumentFormat(const std::string& a, const std::string& b);
// The documents' extensions, for messages: ".docx, .docm, .odt", or with `last` between the last
// two and "text" first, "text, .docx, .docm or .odt".
std::string DocumentExtensionList();
std::string FormatList(const std::string& last);

// What --from auto reads the document's text as: how many characters are in each of the fonts, by
// the fonts its text names, or with none the typed scheme when its text reads so. Throws CliError
// naming the document when it cannot be read.
document::DocumentReport TextInEachFont(const std::string& path);

// Converts the document in input, a regular file of the format that its name gave, into output:
// reads it whole, then writes the whole new document to output's descriptor. name is the input's
// name in messages. Returns 0 on success, else prints "akkharin-convert: ..." messages on stderr
// and returns 1. Never throws.
int ConvertDocumentJob(const document::DocumentFormat& format, InputFile& input, OutputFile& output,
                       const document::DocumentOptions& options, const std::string& name);

}  // namespace akkharin::cli
