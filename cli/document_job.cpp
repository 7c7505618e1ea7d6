#include "document_job.h"

#include <sys/stat.h>

#include <algorithm>
#include <functional>
#include <new>
#include <string_view>
#include <vector>

#include "cli_error.h"
#include "document_error.h"
#include "fd_sink.h"

namespace akkharin::cli {

namespace {

std::string Place(const std::string& name, const document::PlacedProblem& where) {
    return name + ": " + where.part + ", paragraph " + std::to_string(where.paragraph);
}

// What a problem's character was in: its own font when each font was read by its table.
const Scheme& SourceOf(const document::DocumentOptions& options,
                       const document::PlacedProblem& where) {
    return where.source ? *where.source : *options.from;
}

// "converted 412 characters from LeedsBit PaliTranslit and 56 from CSX".
std::string Summary(const document::DocumentReport& report) {
    std::vector<std::pair<std::size_t, const Scheme*>> counts;
    for (const auto& [scheme, count] : report.convertedFrom) {
        counts.emplace_back(count, scheme);
    }
    std::ranges::sort(counts, std::greater{});
    if (counts.empty()) {
        return "converted nothing: no text is in one of the fonts";
    }
    std::string text = "converted ";
    for (std::size_t i = 0; i < counts.size(); ++i) {
        text += i == 0 ? "" : i + 1 == counts.size() ? " and " : ", ";
        text += std::to_string(counts[i].first) +
                (i == 0 ? counts[i].first == 1 ? " character" : " characters" : "") + " from " +
                std::string(counts[i].second->displayName);
    }
    return text;
}

int Report(const document::DocumentOptions& options, const std::string& name,
           const document::DocumentReport& report) {
    if (report.unknown) {
        Complain(
            CannotWriteMessage(Place(name, *report.unknown),
                               DescribeUnit(SourceOf(options, *report.unknown), options.conversion,
                                            report.unknown->problem.character),
                               *options.to));
        return 1;
    }
    for (std::size_t i = 0; i < report.ambiguous.size() && i < kMostWarningsShown; ++i) {
        Complain(AmbiguousMessage(
            Place(name, report.ambiguous[i]),
            DescribeLetter(SourceOf(options, report.ambiguous[i]), options.conversion,
                           report.ambiguous[i].problem.character)));
    }
    if (report.ambiguous.size() > kMostWarningsShown) {
        Complain(MoreAmbiguousMessage(name, report.ambiguous.size()));
    }
    if (report.replaced > 0) {
        Complain(ReplacedMessage(name, report.replaced, *options.to));
    }
    if (options.sources == document::SourceFonts::any) {
        Complain(name + ": " + Summary(report));
    }
    return 0;
}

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

std::map<const Scheme*, std::size_t> TextInEachFont(const std::string& path) {
    // Converted as --from auto would, into nothing: what is counted is what would be converted.
    document::DocumentOptions options;
    options.sources = document::SourceFonts::any;
    options.to = &UnicodeScheme();
    options.conversion.replaceUnknown = true;
    InputFile input(path);
    const std::string bytes = ReadWhole(input);
    document::DiscardingSink nowhere;
    try {
        return document::ConvertDocument(*document::FormatOfName(path), bytes, nowhere, options)
            .convertedFrom;
    } catch (const document::DocumentError& error) {
        throw CliError(path + " " + error.what());
    }
}

int ConvertDocumentJob(const document::DocumentFormat& format, InputFile& input, OutputFile& output,
                       const document::DocumentOptions& options, const std::string& name) {
    try {
        const std::string bytes = ReadWhole(input);
        FdSink sink(output.fd());
        return Report(options, name, document::ConvertDocument(format, bytes, sink, options));
    } catch (const CliError& error) {
        Complain(error.what());
    } catch (const document::DocumentError& error) {
        Complain(name + " " + error.what());
    } catch (const document::OutputError& error) {
        Complain(IsDiskFull(error.systemError())
                     ? DiskFullMessage(output.name())
                     : "cannot write the output " + output.name() + ": " + error.what());
    } catch (const std::bad_alloc&) {
        Complain("out of memory while converting " + name);
    } catch (const std::exception& error) {
        Complain("cannot convert " + name + ": " + error.what());
    }
    return 1;
}

}  // namespace akkharin::cli
