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

#include "akkharin/akkharin.h"
#include "batch.h"
#include "cli_error.h"
#include "convert_text.h"
#include "document_job.h"
#include "ending_signals.h"
#include "file_identity.h"
#include "input_file.h"
#include "libreoffice.h"
#include "old_documents.h"
#include "options.h"
#include "output_file.h"
#include "progress.h"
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
    if (WasClosedAtStart(STDOUT_FILENO)) {
        Complain("cannot write standard output: " + SystemReason(EBADF));
        return kFileFailure;
    }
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
    for (const SchemeEntry& scheme : ListSchemes()) {
        if (scheme.font) {
            char line[80];
            std::snprintf(line, sizeof line, "%d  %-13s %s\n", scheme.code, scheme.name.c_str(),
                          scheme.display.c_str());
            text += line;
        }
    }
    return text;
}

std::string SchemeList() {
    char first[120];
    std::snprintf(first, sizeof first, "%-28s %s\n", "auto",
                  "found from each file: typed, Unicode, a font or a script (--detect)");
    std::string text = first;
    for (const SchemeEntry& scheme : ListSchemes()) {
        std::string names = scheme.name;
        for (const std::string& alias : scheme.aliases) {
            names += ", " + alias;  // a font's code among them, last
        }
        if (!scheme.script) {
            char line[120];
            std::snprintf(line, sizeof line, "%-28s %s\n", names.c_str(), scheme.display.c_str());
            text += line;
            continue;
        }
        // The scripts, each with its line of what it writes.
        names.resize(std::max<std::size_t>(names.size(), 28), ' ');
        text += names + " " + scheme.description + "\n";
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

// A document says what its text is in by the fonts it names: "thesis.docx: leedsbit csx  sure  by
// the fonts its text names: leedsbit×412 csx×56".
std::string DocumentFonts(const std::string& path, const DocumentFormat& type,
                          const akkharin::Options& options) {
    RequireRegularFile(path);
    InputFile input(path);
    const std::string bytes = ReadWhole(input);
    return DetectionLine(DetectDocument(bytes, type, ShownName(path), options), ShownName(path));
}

// --detect: a line for each file, as file(1) writes them.
int Detect(const cli::Options& options) {
    int status = kSuccess;
    for (const std::string& file : options.inputs) {
        const FileFormat format = FormatOfPath(file);
        try {
            if (format.document != nullptr) {
                std::printf("%s\n",
                            DocumentFonts(file, *format.document, options.conversion).c_str());
                continue;
            }
            if (format.old != nullptr) {
                std::printf("%s\n", DetectionLine(DetectSchemeOfBytes({}, file, options.conversion),
                                                  ShownName(file))
                                        .c_str());
                continue;
            }
            InputFile input(file);
            const Detection detection = DetectText(input, input.name());
            for (const std::string& warning : detection.warnings) {
                Complain(warning);
            }
            std::printf("%s\n", DetectionLine(detection, input.name()).c_str());
            // Not Pali is a reading of its own, but one that --from auto refuses.
            if (!detection.scheme || *detection.scheme == "not-pali") {
                status = kFileFailure;
            }
        } catch (const CliError& error) {
            std::fflush(stdout);
            Complain(error.what());
            status = kFileFailure;
        } catch (const akkharin::Error& error) {
            std::fflush(stdout);
            Complain(error.what());
            status = kFileFailure;
        }
    }
    return Print("") == kSuccess ? status : kFileFailure;
}

// As many first bytes as tell a document's format.
constexpr std::size_t kDocumentStart = 512;

// Whether the first bytes of standard input may still be a ZIP archive's, whose first entry
// tells a document: reading stops as soon as they cannot, so a pipe or a terminal is not waited
// for.
bool MayBeArchive(std::string_view start) {
    constexpr std::string_view kZip = "PK\x03\x04";
    return start.size() < kZip.size() ? kZip.starts_with(start) : start.starts_with(kZip);
}

// Text in a font, or a document, is bytes that a terminal shows as other letters or as noise:
// refused as gzip refuses to write to one, with what to do instead.
std::string TerminalRefusal(const cli::Options& options, bool document) {
    if (!::isatty(STDOUT_FILENO)) {
        return {};
    }
    if (document) {
        return "a document is not written to a terminal: give -o FILE, or redirect the output";
    }
    if (const std::optional<SchemeEntry> target = FindSchemeEntry(options.conversion.targetName());
        target && target->font) {
        return "text in the font " + options.conversion.targetName() +
               " is not written to a terminal, which would show other letters: give -o FILE, "
               "or redirect the output";
    }
    return {};
}

// How a file's conversion ended, for the summary of a batch.
enum class Outcome { converted, nothingToConvert, failed };

Outcome Convert(const cli::Options& options, const Job& job, Progress& progress) {
    const DocumentFormat* document = job.inputFormat.document;
    bool nothingConverted = false;
    // A document's conversion says so when it found nothing to convert.
    const Say say = [&nothingConverted](const std::string& warning) {
        nothingConverted =
            nothingConverted || warning.find(": nothing converted: ") != std::string::npos;
        Complain(warning);
    };
    const bool converted = Succeeds(ShownName(job.input), [&] {
        if (document != nullptr) {
            RequireRegularFile(job.input);
        }
        InputFile input(job.input);
        if (job.input == "-" && document == nullptr && !::isatty(input.fd())) {
            // Standard input is a document when its bytes say so.
            document = FormatOfStart(input.Peek(kDocumentStart, MayBeArchive));
            if (document != nullptr && job.output == "-") {
                if (const std::string refusal = TerminalRefusal(options, true); !refusal.empty()) {
                    throw CliError(refusal);
                }
            }
        }
        if (document == nullptr && !job.outputFormat.IsText()) {
            throw CliError(
                "standard input is not a document: give the document by name, or name "
                "a text OUTPUT");
        }
        if (document != nullptr && !job.outputFormat.IsText() &&
            job.outputFormat.document != document) {
            throw CliError("standard input is a document of another format than " +
                           ShownName(job.output) + ": give an OUTPUT of its own format");
        }
        if (IsSameRegularFile(input.fd(), job.output)) {
            throw CliError("the output " +
                           (job.output == "-" ? "standard output" : ShownName(job.output)) +
                           " is the same file as the input " + input.name());
        }
        OutputFile output(job.output);
        if (document != nullptr) {
            ConvertDocumentJob(*document, input, output, options.conversion, input.name(), say);
        } else {
            ConvertTextJob(input, output, options.conversion, progress);
        }
        output.Commit();  // on a failure, the new file is removed with output
    });
    return !converted         ? Outcome::failed
           : nothingConverted ? Outcome::nothingToConvert
                              : Outcome::converted;
}

// "converted 41, nothing to convert 3, failed 2 (see above)".
std::string BatchSummary(std::size_t converted, std::size_t nothing, std::size_t failed) {
    std::string text = "converted " + std::to_string(converted);
    if (nothing > 0) {
        text += ", nothing to convert " + std::to_string(nothing);
    }
    if (failed > 0) {
        text += ", failed " + std::to_string(failed) + " (see above)";
    }
    return text;
}

// The command line's own checks of the files' formats, made before anything is opened.
std::string FormatMismatch(const cli::Options& options, const Job& job) {
    const bool oldIn = job.inputFormat.old != nullptr;
    const bool documentIn = !job.inputFormat.IsText();
    if (job.output == "-" && (documentIn || oldIn)) {
        if (std::string refusal = TerminalRefusal(options, true); !refusal.empty()) {
            return refusal;
        }
    }
    if (job.output == "-" && !documentIn && !oldIn) {
        if (std::string refusal = TerminalRefusal(options, false); !refusal.empty()) {
            return refusal;
        }
    }
    if (!documentIn) {
        if (std::string problem = DocumentOptionProblem(
                options.conversion,
                job.input == "-" ? std::string("standard input") : ShownName(job.input));
            !problem.empty()) {
            return problem;
        }
    }
    if (oldIn) {
        return OldFormatMismatch(job);
    }
    if (job.input == "-" || job.output == "-" ||
        SameDocumentFormat(job.inputFormat, job.outputFormat)) {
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
    const cli::Options& options = parsed.options;
    switch (options.action) {
        case Action::help:
            return Print(HelpText());
        case Action::version:
            return Print("akkharin-convert " + std::string(VersionString()) + "\n");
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
    if (std::ranges::any_of(jobs, [](const Job& job) { return job.inputFormat.old != nullptr; })) {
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
    std::size_t converted = 0;
    std::size_t nothing = 0;
    std::size_t failed = 0;
    std::vector<Job> oldDocuments;
    for (std::size_t i = 0; i < jobs.size(); ++i) {
        if (jobs[i].inputFormat.old != nullptr) {
            oldDocuments.push_back(
                jobs[i]);  // all through one run of LibreOffice, after the others
            continue;
        }
        if (jobs.size() > 1) {
            SayOnSignal(StoppedDuring(jobs, i));
        }
        switch (Convert(options, jobs[i], progress)) {
            case Outcome::converted:
                ++converted;
                break;
            case Outcome::nothingToConvert:
                ++nothing;
                break;
            case Outcome::failed:
                ++failed;  // the others still go on
                break;
        }
        progress.FileDone(sizes[i]);
    }
    ForgetSayOnSignal();  // the old documents say their own
    const std::size_t oldFailed = ConvertOldDocuments(options.conversion, oldDocuments, progress);
    converted += oldDocuments.size() - oldFailed;
    failed += oldFailed;
    if (!options.outputDir.empty() && !options.quiet) {
        Complain(BatchSummary(converted, nothing, failed));
    }
    const int status = failed > 0 ? kFileFailure : kSuccess;
    EndBySignalIfOne();
    return status;
}
