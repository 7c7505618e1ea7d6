// akkharin-convert: converts Pali text between the typed scheme, Unicode and the legacy fonts.

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <map>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "batch.h"
#include "binary_signature.h"
#include "cli_error.h"
#include "convert_text.h"
#include "document_job.h"
#include "document_messages.h"
#include "ending_signals.h"
#include "file_identity.h"
#include "input_file.h"
#include "libreoffice.h"
#include "old_documents.h"
#include "options.h"
#include "output_file.h"
#include "progress.h"
#include "detection/scheme_detection.h"
#include "schemes/scheme_registry.h"
#include "scripts/script_tables.h"
#include "standard_descriptors.h"

namespace {

using namespace akkharin;
using namespace akkharin::cli;

constexpr int kSuccess = 0;
constexpr int kFileFailure = 1;
constexpr int kUsageFailure = 2;

// What --help, --version and the lists print; a full disk or a closed pipe must not pass for
// success.
int Print(const std::string& text) {
    std::fputs(text.c_str(), stdout);
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        Complain(IsDiskFull(errno) ? DiskFullMessage("standard output")
                                   : "cannot write standard output: " + SystemReason(errno));
        return kFileFailure;
    }
    return kSuccess;
}

std::string FontList() {
    std::string text;
    for (const Scheme& scheme : Schemes()) {
        if (scheme.IsFont()) {
            char line[80];
            std::snprintf(line, sizeof line, "%d  %-13s %s\n", scheme.font,
                          std::string(scheme.name).c_str(),
                          std::string(scheme.displayName).c_str());
            text += line;
        }
    }
    return text;
}

std::string SchemeList() {
    std::string text;
    for (const Scheme& scheme : Schemes()) {
        std::string names(scheme.name);
        for (const std::string_view alias : scheme.aliases) {
            names += ", " + std::string(alias);
        }
        if (scheme.IsFont()) {
            names += ", " + std::to_string(scheme.font);
        }
        char line[120];
        std::snprintf(line, sizeof line, "%-28s %s\n", names.c_str(),
                      std::string(scheme.displayName).c_str());
        text += line;
    }
    // The scripts, each with its line of what it writes.
    for (const Scheme& scheme : ScriptSchemes()) {
        std::string names(scheme.name);
        for (const std::string_view alias : scheme.aliases) {
            names += ", " + std::string(alias);
        }
        names.resize(std::max<std::size_t>(names.size(), 28), ' ');
        text += names + " " + std::string(scheme.script->description) + "\n";
    }
    return text;
}

// A document is read at offsets, which a pipe or a device cannot give; checked before opening,
// which for a named pipe would wait for a writer.
void RequireRegularFile(const std::string& path) {
    struct stat status {};
    if (::stat(path.c_str(), &status) == 0 && !S_ISREG(status.st_mode)) {
        throw CliError(
            "cannot read " + ShownName(path) + ": " +
            (S_ISDIR(status.st_mode) ? SystemReason(EISDIR) : "a document must be a regular file"));
    }
}

// Any bytes are read as text, as the Windows program reads them, but a file that begins as a
// binary format does is told: it is likely in the wrong place, or a document under a text name.
void WarnIfBinary(const std::string& name, std::string_view start) {
    if (const std::optional<document::BinaryFormat> format = document::BinaryFormatOf(start)) {
        Complain(document::NotTextMessage(name, *format));
    }
}

// The first bytes of a text input, to look at before converting it. A pipe or a terminal is not
// waited for: a conversion from it goes on as the bytes come.
void WarnIfBinary(InputFile& input) {
    struct stat status {};
    if (::fstat(input.fd(), &status) == 0 && S_ISREG(status.st_mode)) {
        WarnIfBinary(input.name(), input.Peek(document::kSignatureSpan));
    }
}

// What the text is in, from its first bytes; said when it was not plain.
const Scheme* DetectedScheme(InputFile& input) {
    try {
        const std::string_view start = input.Peek(kDetectionSample);
        WarnIfBinary(input.name(), start);
        return &DetectTextScheme(start, input.name(), Complain);
    } catch (const ConversionFailure& failure) {
        throw CliError(failure.what());
    }
}

// A document says what its text is in by the fonts it names: "thesis.docx: leedsbit csx  sure  by
// the fonts its text names: leedsbit×412 csx×56".
std::string DocumentFonts(const std::string& path) {
    RequireRegularFile(path);
    const document::DocumentReport report = TextInEachFont(path);
    if (report.readAsTyped) {
        return path + ": " + std::string(report.readAsTyped->scheme->name) + "  " +
               (report.readAsTyped->sure ? "sure" : "likely") +
               "  no text in one of the fonts; its text: " + report.readAsTyped->evidence;
    }
    const std::map<const Scheme*, std::size_t>& counts = report.convertedFrom;
    if (counts.empty()) {
        return ShownName(path) +
               ": no text in one of the fonts (--from FONT --all-text reads it as one)";
    }
    std::string names;
    std::string evidence;
    for (const auto& [count, scheme] : document::MostConvertedFirst(counts)) {
        names += (names.empty() ? "" : " ") + std::string(scheme->name);
        evidence += (evidence.empty() ? "" : " ") + std::string(scheme->name) + "\xC3\x97" +
                    std::to_string(count);
    }
    return ShownName(path) + ": " + names + "  sure  by the fonts its text names: " + evidence;
}

// --detect: a line for each file, as file(1) writes them.
int Detect(const Options& options) {
    int status = kSuccess;
    for (const std::string& file : options.inputs) {
        try {
            if (IsDocumentPath(file)) {
                std::printf("%s\n", DocumentFonts(file).c_str());
                continue;
            }
            if (const OldFormat* old = OldFormatOfPath(file)) {
                std::printf(
                    "%s: %s, which --detect does not open; --from auto converts it "
                    "through LibreOffice, each of the fonts by its own table\n",
                    ShownName(file).c_str(), std::string(old->name).c_str());
                continue;
            }
            InputFile input(file);
            const std::string_view start = input.Peek(kDetectionSample);
            WarnIfBinary(input.name(), start);
            const SchemeGuess guess = DetectScheme(start);
            if (guess.notPali) {
                // As a reading of its own, but one that --from auto refuses.
                std::printf("%s: not-pali  %s  %s\n", input.name().c_str(),
                            guess.sure ? "sure" : "likely", guess.evidence.c_str());
                status = kFileFailure;
                continue;
            }
            if (guess.scheme == nullptr) {
                std::printf(
                    "%s: cannot tell %s%s\n", input.name().c_str(), RivalNames(guess).c_str(),
                    guess.difference.empty() ? "" : (" (" + guess.difference + ")").c_str());
                status = kFileFailure;
                continue;
            }
            std::string line = input.name() + ": " + std::string(guess.scheme->name) + "  " +
                               (guess.sure ? "sure" : "likely") + "  " + guess.evidence;
            if (!guess.alike.empty() && guess.alike.size() + 1 < Schemes().size()) {
                line += "; " + NamesOf(guess.alike) + " would read it the same";
            }
            std::printf("%s\n", line.c_str());
        } catch (const CliError& error) {
            std::fflush(stdout);
            Complain(error.what());
            status = kFileFailure;
        }
    }
    return Print("") == kSuccess ? status : kFileFailure;
}

int Convert(const Options& options, const document::DocumentOptions& documentOptions,
            const Job& job, Progress& progress) {
    try {
        const document::DocumentFormat* const format = document::FormatOfName(job.input);
        if (format != nullptr) {
            RequireRegularFile(job.input);
        }
        InputFile input(job.input);
        if (IsSameRegularFile(input.fd(), job.output)) {
            throw CliError("the output " +
                           (job.output == "-" ? "standard output" : ShownName(job.output)) +
                           " is the same file as the input " + input.name());
        }
        OutputFile output(job.output);
        if (format != nullptr) {
            if (ConvertDocumentJob(*format, input, output, documentOptions, input.name()) !=
                kSuccess) {
                return kFileFailure;  // the new file is removed with output
            }
        } else {
            if (options.fromAuto) {
                Options detected = options;
                detected.from = DetectedScheme(input);
                ConvertText(input, output, detected, progress);
            } else {
                WarnIfBinary(input);
                ConvertText(input, output, options, progress);
            }
        }
        output.Commit();
    } catch (const CliError& error) {
        Complain(error.what());
        return kFileFailure;
    } catch (const std::bad_alloc&) {
        Complain("out of memory while converting " + ShownName(job.input));
        return kFileFailure;
    } catch (const std::exception& error) {
        Complain("cannot convert " + ShownName(job.input) + ": " + error.what());
        return kFileFailure;
    }
    return kSuccess;
}

// The command line's own checks of the files' formats, made before anything is opened.
std::string FormatMismatch(const Options& options, const Job& job) {
    const bool oldIn = OldFormatOfPath(job.input) != nullptr;
    const bool documentIn = oldIn || IsDocumentPath(job.input);
    const bool documentOut = OldFormatOfPath(job.output) != nullptr || IsDocumentPath(job.output);
    if (job.input == "-" && documentOut) {
        // Standard input is read as text, which would end at the first Ctrl-Z of the archive.
        return "a document is read from its file, not from standard input: give " +
               ShownName(job.output) + "'s input by name";
    }
    if (!options.onlyFont.empty() && !documentIn) {
        return "--only-font applies to documents (" + DocumentExtensionList() + "), not to " +
               (job.input == "-" ? std::string("standard input") : ShownName(job.input));
    }
    if (options.allText && !documentIn) {
        return "--all-text applies to documents (" + DocumentExtensionList() + "), not to " +
               (job.input == "-" ? std::string("standard input") : ShownName(job.input));
    }
    if (oldIn) {
        return OldFormatMismatch(job);
    }
    if (job.input == "-" || job.output == "-" || SameDocumentFormat(job.input, job.output)) {
        return {};
    }
    return "the input " + ShownName(job.input) + " and the output " + ShownName(job.output) +
           " must be of the same format (" + FormatList("or") + ")";
}

}  // namespace

int main(int argc, char** argv) {
    OpenStandardDescriptors();
    // Past `ulimit -f` a write then fails with EFBIG, which is reported and cleaned up like any
    // other failure, instead of the signal ending the program where it stands.
    std::signal(SIGXFSZ, SIG_IGN);
    const std::vector<std::string_view> args(argv + 1, argv + argc);
    const ParsedOptions parsed = ParseOptions(args);
    if (!parsed.error.empty()) {
        Complain(parsed.error);
        std::fputs(std::string(UsageText()).c_str(), stderr);
        return kUsageFailure;
    }
    const Options& options = parsed.options;
    switch (options.action) {
        case Action::help:
            return Print(HelpText());
        case Action::version:
            return Print("akkharin-convert " AKKHARIN_VERSION "\n");
        case Action::listFonts:
            return Print(FontList());
        case Action::listSchemes:
            return Print(SchemeList());
        case Action::detect:
            return Detect(options);
        case Action::convert:
            break;
    }

    const std::vector<Job> jobs = JobsOf(options);
    for (const Job& job : jobs) {
        if (const std::string mismatch = FormatMismatch(options, job); !mismatch.empty()) {
            Complain(mismatch);
            return kUsageFailure;
        }
    }
    if (std::ranges::any_of(jobs, [](const Job& job) { return OldFormatOfPath(job.input); })) {
        if (const std::string problem = LibreOfficeTimeoutProblem(); !problem.empty()) {
            Complain(problem + "; nothing was converted");
            return kUsageFailure;
        }
    }
    if (!options.outputDir.empty()) {
        struct stat status {};
        if (::stat(options.outputDir.c_str(), &status) != 0 || !S_ISDIR(status.st_mode)) {
            Complain("the output folder " + ShownName(options.outputDir) +
                     " is not a folder: " + SystemReason(errno == 0 ? ENOTDIR : errno));
            return kFileFailure;
        }
    }
    if (const std::string conflict = BatchConflict(jobs); !conflict.empty()) {
        Complain(conflict + "; nothing was converted");
        return kUsageFailure;
    }
    const document::DocumentOptions documentOptions = DocumentOptionsOf(options);
    std::vector<std::optional<std::uint64_t>> sizes;
    std::optional<std::uint64_t> totalBytes = 0;
    for (const Job& job : jobs) {
        const std::optional<std::uint64_t> size = sizes.emplace_back(InputSize(job.input));
        totalBytes = size && totalBytes ? std::optional(*totalBytes + *size) : std::nullopt;
    }
    const bool readsStandardInput = jobs.front().input == "-";
    const bool writesStandardOutput = jobs.front().output == "-";
    Progress progress(ShowsProgress(options.quiet, readsStandardInput, writesStandardOutput),
                      jobs.size(), totalBytes);
    int status = kSuccess;
    std::vector<Job> oldDocuments;
    for (std::size_t i = 0; i < jobs.size(); ++i) {
        if (OldFormatOfPath(jobs[i].input) != nullptr) {
            oldDocuments.push_back(
                jobs[i]);  // all through one run of LibreOffice, after the others
            continue;
        }
        if (Convert(options, documentOptions, jobs[i], progress) != kSuccess) {
            status = kFileFailure;  // the others still go on
        }
        progress.FileDone(sizes[i]);
    }
    if (ConvertOldDocuments(documentOptions, oldDocuments, progress) != kSuccess) {
        status = kFileFailure;
    }
    EndBySignalIfOne();
    return status;
}
