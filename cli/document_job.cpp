#include "document_job.h"

#include <sys/stat.h>

#include <vector>

#include "cli_error.h"
#include "fd_sink.h"

namespace akkharin::cli {

// The package on disk is at most a few MB for a real document, and what it may unpack to is
// limited.
std::string ReadWhole(InputFile& input) {
    std::string bytes;
    struct stat status {};
    if (::fstat(input.fd(), &status) == 0 && status.st_size > 0) {
        bytes.reserve(static_cast<std::size_t>(status.st_size));
    }
    std::vector<char> block(64 << 10);
    while (const std::size_t n = input.Read(block)) {
        bytes.append(block.data(), n);
    }
    return bytes;
}

// A .docm's main part has the macro-enabled content type, which Word refuses under a .docx name,
// and the other way round; so the extension itself has to match, not only the format.
bool SameDocumentFormat(const FileFormat& a, const FileFormat& b) {
    if (a.document == nullptr && b.document == nullptr) {
        return true;
    }
    return a.extension == b.extension;
}

std::string DocumentExtensionList() {
    std::string list;
    for (const std::string& extension : DocumentExtensions()) {
        list += (list.empty() ? "" : ", ") + extension;
    }
    return list;
}

std::string FormatList(const std::string& last) {
    const std::vector<std::string> extensions = DocumentExtensions();
    std::string list = "text";
    for (std::size_t i = 0; i < extensions.size(); ++i) {
        list += (i + 1 == extensions.size() ? " " + last + " " : std::string(", ")) + extensions[i];
    }
    return list;
}

void ConvertDocumentJob(const DocumentFormat& type, InputFile& input, OutputFile& output,
                        const akkharin::Options& options, const std::string& name, const Say& say) {
    const std::string bytes = ReadWhole(input);
    FdSink sink(output.fd());
    try {
        ConvertDocument(bytes, type, sink, options, name, say);
    } catch (const OutputError& error) {
        throw CliError(output.FailureMessage(error.systemError()));
    }
}

}  // namespace akkharin::cli
