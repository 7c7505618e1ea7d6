#pragma once

#include <string>
#include <vector>

#include "akkharin/akkharin.h"
#include "options.h"

namespace akkharin::cli {

struct OldFormat;

// What a file is, decided once from its name by its extension in any letter case: a document the
// engine converts, an old one read through LibreOffice (old_documents.h), or else text.
struct FileFormat {
    const DocumentType* document = nullptr;
    const OldFormat* old = nullptr;
    std::string extension;  // with its dot, in lower case: ".docx"; empty if none

    bool IsText() const { return document == nullptr && old == nullptr; }
};

FileFormat FormatOfPath(const std::string& path);

// One input and the output it is converted to, each with its format.
struct Job {
    std::string input;
    std::string output;
    std::string note = {};  // said when its conversion starts: why the output is not what was asked
    FileFormat inputFormat = {};
    FileFormat outputFormat = {};
};

// The conversions a command line asks for: INPUT to OUTPUT, or each INPUT to DIR/its own name.
std::vector<Job> JobsOf(const Options& options);

// What is said when a signal ends the batch during jobs[at], a text: the files not converted, that
// one and those after it, and every old document, which comes last.
std::string StoppedDuring(const std::vector<Job>& jobs, std::size_t at);

// Why the batch cannot run as asked without one conversion overwriting another's output or an
// input: two inputs going to one output name, or an output that is another input under any name.
// Empty when every output is its own. Looks at the files but opens none.
std::string BatchConflict(const std::vector<Job>& jobs);

}  // namespace akkharin::cli
