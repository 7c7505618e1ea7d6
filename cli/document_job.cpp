#include "document_job.h"

#include <fcntl.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <functional>
#include <new>
#include <string_view>
#include <vector>

#include "cli_error.h"
#include "convert_document.h"
#include "document_error.h"
#include "input_file.h"
#include "text/ascii.h"

namespace akkharin::cli {

namespace {

using document::DocumentFormat;
using document::FormatOfPath;

constexpr std::size_t kMostWarningsShown = 20;

std::string LowerExtension(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    const std::size_t dot = path.rfind('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) {
        return {};
    }
    return AsciiLowered(path.substr(dot));
}

const std::string& NameOf(const DocumentJob& job) {
    return job.inputName.empty() ? job.inputPath : job.inputName;
}

std::string Place(const DocumentJob& job, const document::PlacedProblem& where) {
    return NameOf(job) + ": " + where.part + ", paragraph " + std::to_string(where.paragraph);
}

// What a problem's character was in: its own font when each font was read by its table.
const Scheme& SourceOf(const DocumentJob& job, const document::PlacedProblem& where) {
    return where.source ? *where.source : *job.from;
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

int Report(const DocumentJob& job, const document::DocumentReport& report) {
    if (report.unknown) {
        Complain(Place(job, *report.unknown) + ": " +
                 DescribeUnit(SourceOf(job, *report.unknown), job.conversion,
                              report.unknown->problem.character) +
                 " cannot be written in " + std::string(job.to->displayName) +
                 " (--replace-unknown writes '?')");
        return 1;
    }
    for (std::size_t i = 0; i < report.ambiguous.size() && i < kMostWarningsShown; ++i) {
        Complain(Place(job, report.ambiguous[i]) + ": " +
                 DescribeLetter(SourceOf(job, report.ambiguous[i]), job.conversion,
                                report.ambiguous[i].problem.character) +
                 " is written as typed text that reads back differently");
    }
    if (report.ambiguous.size() > kMostWarningsShown) {
        Complain(NameOf(job) + ": " + std::to_string(report.ambiguous.size() - kMostWarningsShown) +
                 " more places written ambiguously");
    }
    if (report.replaced > 0) {
        Complain(NameOf(job) + ": replaced " + std::to_string(report.replaced) +
                 (report.replaced == 1 ? " character" : " characters") + " that " +
                 std::string(job.to->displayName) + " cannot show with '?'");
    }
    if (job.sources == document::SourceFonts::any) {
        Complain(NameOf(job) + ": " + Summary(report));
    }
    return 0;
}

}  // namespace

DocumentJob DocumentJobFor(const Options& options, std::string inputPath,
                           const OutputFile& output) {
    DocumentJob job;
    job.inputPath = std::move(inputPath);
    job.outputName = output.name();
    job.outputFd = output.fd();
    job.from = options.fromAuto ? nullptr : options.from;
    job.sources = options.fromAuto  ? document::SourceFonts::any
                  : options.allText ? document::SourceFonts::allText
                                    : document::SourceFonts::named;
    job.to = options.to;
    job.conversion = options.conversion;
    job.unicodeFont = options.unicodeFont;
    job.onlyFont = options.onlyFont;
    return job;
}

bool IsDocumentPath(const std::string& path) {
    return FormatOfPath(path) != DocumentFormat::none;
}

// A .docm's main part has the macro-enabled content type, which Word refuses under a .docx name,
// and the other way round; so the extension itself has to match, not only the format.
bool SameDocumentFormat(const std::string& a, const std::string& b) {
    if (!IsDocumentPath(a) && !IsDocumentPath(b)) {
        return true;
    }
    return LowerExtension(a) == LowerExtension(b);
}

std::map<const Scheme*, std::size_t> TextInEachFont(const std::string& path) {
    // Converted as --from auto would, into nothing: what is counted is what would be converted.
    const UniqueFd nowhere(::open("/dev/null", O_WRONLY | O_CLOEXEC));
    if (!nowhere) {
        throw CliError("cannot open /dev/null: " + Reason(errno));
    }
    document::DocumentOptions options;
    options.sources = document::SourceFonts::any;
    options.to = &UnicodeScheme();
    options.conversion.replaceUnknown = true;
    try {
        return document::ConvertDocument(path, nowhere.get(), options).convertedFrom;
    } catch (const document::DocumentError& error) {
        throw CliError(path + " " + error.what());
    }
}

int ConvertDocumentJob(const DocumentJob& job) {
    try {
        document::DocumentOptions options;
        options.from = job.from;
        options.sources = job.sources;
        options.to = job.to;
        options.conversion = job.conversion;
        options.unicodeFont = job.unicodeFont;
        options.onlyFont = job.onlyFont;
        return Report(job, document::ConvertDocument(job.inputPath, job.outputFd, options));
    } catch (const document::DocumentError& error) {
        Complain(NameOf(job) + " " + error.what());
    } catch (const document::OutputError& error) {
        Complain(IsDiskFull(error.systemError())
                     ? DiskFullMessage(job.outputName)
                     : "cannot write the output " + job.outputName + ": " + error.what());
    } catch (const std::bad_alloc&) {
        Complain("out of memory while converting " + NameOf(job));
    } catch (const std::exception& error) {
        Complain("cannot convert " + NameOf(job) + ": " + error.what());
    }
    return 1;
}

}  // namespace akkharin::cli
