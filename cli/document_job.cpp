#include "document_job.h"

#include <sys/stat.h>

#include <algorithm>
#include <new>
#include <string_view>
#include <vector>

#include "cli_error.h"
#include "document_error.h"
#include "document_messages.h"
#include "fd_sink.h"

namespace akkharin::cli {

namespace {

// The whole input, read once from its descriptor: a document is read at offsets, from memory. The
// package on disk is at most a few MB for a real document, and what it may unpack to is limited.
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

}  // namespace

document::DocumentOptions DocumentOptionsOf(const Options& options) {
    document::DocumentOptions document;
    document.from = options.fromAuto ? nullptr : options.from;
    document.sources = options.fromAuto  ? document::SourceFonts::any
                       : options.allText ? document::SourceFonts::allText
                                         : document::SourceFonts::named;
    document.to = options.to;
    document.conversion = options.conversion;
    document.unicodeFont = options.unicodeFont;
    document.scriptFont = options.scriptFont;
    document.onlyFont = options.onlyFont;
    return document;
}

bool IsDocumentPath(const std::string& path) {
    return document::FormatOfName(path) != nullptr;
}

// A .docm's main part has the macro-enabled content type, which Word refuses under a .docx name,
// and the other way round; so the extension itself has to match, not only the format.
bool SameDocumentFormat(const std::string& a, const std::string& b) {
    if (!IsDocumentPath(a) && !IsDocumentPath(b)) {
        return true;
    }
    return document::LowerExtension(a) == document::LowerExtension(b);
}

std::string DocumentExtensionList() {
    std::string list;
    for (const std::string_view extension : document::DocumentExtensions()) {
        list += (list.empty() ? "" : ", ") + std::string(extension);
    }
    return list;
}

std::string FormatList(const std::string& last) {
    const std::vector<std::string_view> extensions = document::DocumentExtensions();
    std::string list = "text";
    for (std::size_t i = 0; i < extensions.size(); ++i) {
        list += (i + 1 == extensions.size() ? " " + last + " " : std::string(", ")) +
                std::string(extensions[i]);
    }
    return list;
}

document::DocumentReport TextInEachFont(const std::string& path) {
    // Converted as --from auto would, into nothing: what is counted is what would be converted.
    document::DocumentOptions options;
    options.sources = document::SourceFonts::any;
    options.to = &UnicodeScheme();
    options.conversion.replaceUnknown = true;
    InputFile input(path);
    const std::string bytes = ReadWhole(input);
    document::DiscardingSink nowhere;
    try {
        return document::ConvertDocument(*document::FormatOfName(path), bytes, nowhere, options);
    } catch (const document::DocumentError& error) {
        throw CliError(ShownName(path) + " " + error.what());
    }
}

int ConvertDocumentJob(const document::DocumentFormat& format, InputFile& input, OutputFile& output,
                       const document::DocumentOptions& options, const std::string& name) {
    try {
        const std::string bytes = ReadWhole(input);
        FdSink sink(output.fd());
        document::SayDocumentReport(
            options, name, document::ConvertDocument(format, bytes, sink, options), Complain);
        return 0;
    } catch (const ConversionFailure& failure) {
        Complain(failure.what());
    } catch (const CliError& error) {
        Complain(error.what());
    } catch (const document::DocumentError& error) {
        Complain(name + " " + error.what());
    } catch (const document::OutputError& error) {
        Complain(output.FailureMessage(error.systemError()));
    } catch (const std::bad_alloc&) {
        Complain("out of memory while converting " + name);
    } catch (const std::exception& error) {
        Complain("cannot convert " + name + ": " + error.what());
    }
    return 1;
}

}  // namespace akkharin::cli
