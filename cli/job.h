#pragma once

#include <string>

#include "akkharin/akkharin.h"

namespace akkharin::cli {

struct OldFormat;

// What a file is, decided once from its name by its extension in any letter case: a document the
// engine converts, an old one read through LibreOffice (old_documents.h), or else text.
struct FileFormat {
    const DocumentFormat* document = nullptr;
    const OldFormat* old = nullptr;
    std::string extension;  // with its dot, in lower case: ".docx"; empty if none

    bool IsText() const { return document == nullptr && old == nullptr; }
};

// One input and the output it is converted to, each with its format.
struct Job {
    std::string input;
    std::string output;
    std::string note = {};  // said when its conversion starts: why the output is not what was asked
    FileFormat inputFormat = {};
    FileFormat outputFormat = {};
};

}  // namespace akkharin::cli
