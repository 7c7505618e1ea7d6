#include "document_job.h"

#include <cstdio>
#include <new>
#include <string_view>
#include <vector>

#include "cli_error.h"
#include "convert_document.h"
#include "document_error.h"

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
    std::string extension = path.substr(dot);
    for (char& c : extension) {
        c = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    }
    return extension;
}

std::string Place(const DocumentJob& job, const document::PlacedProblem& where) {
    return job.inputPath + ": " + where.part + ", paragraph " + std::to_string(where.paragraph);
}

int Report(const DocumentJob& job, const document::DocumentReport& report) {
    if (report.unknown) {
        Complain(Place(job, *report.unknown) + ": " +
                 DescribeUnit(*job.from, job.conversion, report.unknown->problem.character) +
                 " cannot be written in " + std::string(job.to->displayName) +
                 " (--replace-unknown writes '?')");
        return 1;
    }
    for (std::size_t i = 0; i < report.ambiguous.size() && i < kMostWarningsShown; ++i) {
        Complain(Place(job, report.ambiguous[i]) + ": " +
                 CodePoint(report.ambiguous[i].problem.character) +
                 " is written as typed text that reads back differently");
    }
    if (report.ambiguous.size() > kMostWarningsShown) {
        Complain(job.inputPath + ": " +
                 std::to_string(report.ambiguous.size() - kMostWarningsShown) +
                 " more places written ambiguously");
    }
    if (report.replaced > 0) {
        Complain(job.inputPath + ": replaced " + std::to_string(report.replaced) +
                 (report.replaced == 1 ? " character" : " characters") + " that " +
                 std::string(job.to->displayName) + " cannot show with '?'");
    }
    return 0;
}

}  // namespace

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

std::string UnsupportedDocumentAdvice(const std::string& path) {
    const std::string extension = LowerExtension(path);
    if (extension == ".doc") {
        return path + " is an old .doc; save it as .docx or .odt first";
    }
    if (extension == ".rtf") {
        return path + " is an RTF document; save it as .docx or .odt first";
    }
    return {};
}

int ConvertDocumentJob(const DocumentJob& job) {
    try {
        document::DocumentOptions options;
        options.from = job.from;
        options.to = job.to;
        options.conversion = job.conversion;
        options.unicodeFont = job.unicodeFont;
        options.onlyFont = job.onlyFont;
        return Report(job, document::ConvertDocument(job.inputPath, job.outputFd, options));
    } catch (const document::DocumentError& error) {
        Complain(job.inputPath + " " + error.what());
    } catch (const document::OutputError& error) {
        Complain(IsDiskFull(error.systemError())
                     ? DiskFullMessage(job.outputName)
                     : "cannot write the output " + job.outputName + ": " + error.what());
    } catch (const std::bad_alloc&) {
        Complain("out of memory while converting " + job.inputPath);
    } catch (const std::exception& error) {
        Complain("cannot convert " + job.inputPath + ": " + error.what());
    }
    return 1;
}

}  // namespace akkharin::cli
