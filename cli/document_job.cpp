#include "document_job.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>

namespace akkharin::cli {

namespace {

std::string ExtensionOf(const std::string& path) {
    std::string extension = std::filesystem::path(path).extension().string();
    std::ranges::transform(extension, extension.begin(),
                           [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension;
}

int FormatOf(const std::string& path) {
    const std::string extension = ExtensionOf(path);
    if (extension == ".docx" || extension == ".docm") {
        return 1;
    }
    if (extension == ".odt") {
        return 2;
    }
    return 0;
}

}  // namespace

bool IsDocumentPath(const std::string& path) {
    return FormatOf(path) != 0;
}

bool SameDocumentFormat(const std::string& a, const std::string& b) {
    return FormatOf(a) == FormatOf(b);
}

std::string UnsupportedDocumentAdvice(const std::string&) {
    return {};
}

int ConvertDocumentJob(const DocumentJob& job) {
    std::fprintf(stderr, "akkharin-convert: %s: documents are not converted yet\n",
                 job.inputPath.c_str());
    return 1;
}

}  // namespace akkharin::cli
