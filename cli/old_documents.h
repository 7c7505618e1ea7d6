#pragma once

#include <span>
#include <string>
#include <string_view>

#include "akkharin/akkharin.h"
#include "job.h"
#include "progress.h"

namespace akkharin::cli {

// A format of the word processors of the 1990s, read (and for some written) through LibreOffice.
struct OldFormat {
    std::string_view extension;                    // ".doc", in lower case
    std::string_view name;                         // for messages: "a Word 97-2003 document"
    std::span<const std::string_view> signatures;  // what such a file's first bytes may be
    bool orAnyButText;                             // or any first bytes but those of plain text
    std::string_view importAs;      // what LibreOffice makes of it for us: "docx" or "odt"
    std::string_view exportFilter;  // how LibreOffice writes it; empty when it cannot
};

// The old format a path names by its extension, in any letter case; null for any other.
const OldFormat* OldFormatOfPath(std::string_view path);

// Why an old document cannot be converted to this output (exit 2), or empty: it may become a
// .docx or .odt, or a .doc or .rtf again.
std::string OldFormatMismatch(const Job& job);

// Converts every job, each of whose inputs is an old document: LibreOffice reads all of them in
// one run into a folder of our own, each is converted as a .docx or .odt is, and those whose
// output is an old format are written by one more run. Every failure is reported naming its file;
// the others go on. Each is told to progress as a file once it is converted or has failed.
// Returns how many were not converted.
std::size_t ConvertOldDocuments(const akkharin::Options& options, std::span<const Job> jobs,
                                Progress& progress);

}  // namespace akkharin::cli
