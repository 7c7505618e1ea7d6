#pragma once

#include <map>
#include <string>

#include "options.h"
#include "output_file.h"
#include "paragraph_text.h"
#include "text_converter.h"

namespace akkharin::cli {

// What a document conversion needs from the command line.
struct DocumentJob {
    std::string inputPath;   // as typed; never written
    std::string inputName;   // for messages, when not inputPath (a copy made of an old format)
    std::string outputName;  // as typed, for messages
    int outputFd = -1;       // a new empty temporary file; the caller renames it or removes it
    const Scheme* from = nullptr;  // null when each font is read by its own table
    document::SourceFonts sources = document::SourceFonts::named;
    const Scheme* to = nullptr;
    ConversionOptions conversion;
    std::string unicodeFont{document::kFallbackFont};
    std::string onlyFont;  // empty: every run
};

// The job of converting the document at inputPath into output as the command line asks.
DocumentJob DocumentJobFor(const Options& options, std::string inputPath, const OutputFile& output);

// True when the path names a document (by its extension in any letter case: .docx, .docm, .odt)
// rather than a text file.
bool IsDocumentPath(const std::string& path);
// True when the two paths are documents of the same format (or both text files).
bool SameDocumentFormat(const std::string& a, const std::string& b);

// How many characters of the document's text are in each of the fonts, by the fonts its text
// names. Throws CliError naming the document when it cannot be read.
std::map<const Scheme*, std::size_t> TextInEachFont(const std::string& path);

// Converts the document; writes the whole new document to job.outputFd. Returns 0 on success,
// else prints "akkharin-convert: ..." messages on stderr and returns 1. Never throws.
int ConvertDocumentJob(const DocumentJob& job);

}  // namespace akkharin::cli
