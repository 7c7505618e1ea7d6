#include "old_documents.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

#include "binary_signature.h"
#include "cli_error.h"
#include "document_job.h"
#include "ending_signals.h"
#include "file_identity.h"
#include "input_file.h"
#include "libreoffice.h"
#include "output_file.h"
#include "private_folder.h"
#include "text/ascii.h"

namespace akkharin::cli {

namespace {

// The first bytes of each kind of file: an OLE compound file (Word 97-2003), RTF's group and
// control word, WordPerfect's 0xFF "WPC", and the ZIP archive that an OpenOffice 1 file is. Word
// has long saved RTF under a .doc name, and opens it; so does LibreOffice.
constexpr std::string_view kRtf = "{\\rtf";

constexpr std::array kOldFormats = {
    OldFormat{".doc",
              "a Word 97-2003 document",
              {document::kOleSignature, kRtf},
              "docx",
              "doc:MS Word 97"},
    OldFormat{".dot",
              "a Word 97-2003 template",
              {document::kOleSignature, kRtf},
              "docx",
              "dot:MS Word 97 Vorlage"},
    OldFormat{".rtf", "an RTF document", {kRtf, {}}, "docx", "rtf"},
    OldFormat{".wpd", "a WordPerfect document", {"\xFFWPC", {}}, "docx", {}},
    OldFormat{".sxw", "an OpenOffice 1 text", {"PK\x03\x04", {}}, "odt", {}},
};

// Outputs that an old document may become besides an old format again.
constexpr std::array<std::string_view, 2> kNewDocumentExtensions = {".docx", ".odt"};

bool StartsAsItShould(const OldFormat& format, std::string_view start) {
    return std::ranges::any_of(format.signatures, [&](std::string_view signature) {
        return !signature.empty() && start.starts_with(signature);
    });
}

// One old document on its way: our copy of it, what LibreOffice made of it, our conversion.
struct Item {
    const Job* job = nullptr;
    const OldFormat* format = nullptr;
    std::string copy;
    std::string imported;
    std::string converted;  // when the output is an old format too
    enum class State { going, done, failed } state = State::going;
    std::optional<std::uint64_t> size;  // of the input, for the progress line
    bool told = false;                  // to the progress line, once it is no longer going
};

// The items that have come to their end since the last time, told as files done.
void TellFinished(std::vector<Item>& items, Progress& progress) {
    for (Item& item : items) {
        if (item.state != Item::State::going && !item.told) {
            item.told = true;
            progress.FileDone(item.size);
        }
    }
}

std::string Names(const std::vector<Item*>& items) {
    if (items.size() == 1) {
        return items.front()->job->input;
    }
    return std::to_string(items.size()) + " files (" + items.front()->job->input + ", ...)";
}

// The input, copied whole into our folder: LibreOffice writes lock files beside what it opens,
// and the input is never written, nor its folder.
void CopyInput(Item& item, const std::string& copy) {
    InputFile input(item.job->input);
    if (IsSameRegularFile(input.fd(), item.job->output)) {
        throw CliError("the output " + item.job->output + " is the same file as the input " +
                       input.name());
    }
    OutputFile out(copy);
    std::vector<char> buffer(64 << 10);
    bool first = true;
    while (const std::size_t n = input.Read(buffer)) {
        if (first && !StartsAsItShould(*item.format, std::string_view(buffer.data(), n))) {
            throw CliError(item.job->input + " is not " + std::string(item.format->name) +
                           ": its first bytes are not those of one");
        }
        first = false;
        out.Write(std::string_view(buffer.data(), n));
    }
    if (first) {
        throw CliError(item.job->input + " is empty, so not " + std::string(item.format->name));
    }
    out.Commit();
    item.copy = copy;
}

void ConvertImported(const document::DocumentOptions& options, const Item& item,
                     const std::string& outputPath) {
    InputFile input(item.imported);
    OutputFile output(outputPath);
    if (ConvertDocumentJob(*document::FormatOfName(item.imported), input, output, options,
                           item.job->input) != 0) {
        throw CliError({});  // said already
    }
    output.Commit();
}

void CopyToOutput(const std::string& from, const std::string& to) {
    InputFile input(from);
    OutputFile output(to);
    std::vector<char> buffer(64 << 10);
    while (const std::size_t n = input.Read(buffer)) {
        output.Write(std::string_view(buffer.data(), n));
    }
    output.Commit();
}

// Runs fn for each item that has not failed, reporting and marking each that does.
template <typename Step>
void ForEach(std::vector<Item>& items, Progress& progress, Step&& step) {
    for (Item& item : items) {
        if (item.state != Item::State::going) {
            continue;
        }
        try {
            step(item);
        } catch (const CliError& error) {
            if (*error.what() != '\0') {
                Complain(error.what());
            }
            item.state = Item::State::failed;
        }
        TellFinished(items, progress);
        if (SignalArrived()) {
            throw CliError("stopped by a signal; nothing more was converted");
        }
    }
}

// One run of LibreOffice for every item to which `target` applies.
template <typename Target>
void RunFor(const LibreOffice& office, std::vector<Item>& items, Target&& target,
            const PrivateFolder& folder, const std::string& into, std::string Item::*source) {
    std::vector<std::string> filters;
    for (const Item& item : items) {
        const std::string filter = target(item);
        if (item.state == Item::State::going &&
            std::ranges::find(filters, filter) == filters.end()) {
            filters.push_back(filter);
        }
    }
    for (const std::string& filter : filters) {
        std::vector<Item*> group;
        std::vector<std::string> files;
        for (Item& item : items) {
            if (item.state == Item::State::going && target(item) == filter) {
                group.push_back(&item);
                files.push_back(item.*source);
            }
        }
        try {
            RunLibreOffice(office, files, filter, folder.Inside(into, true), Names(group));
        } catch (const CliError& error) {
            Complain(error.what());
            for (Item* item : group) {
                item->state = Item::State::failed;
            }
            if (SignalArrived()) {
                throw;
            }
        }
    }
}

std::string ResultOf(const PrivateFolder& folder, const std::string& into, const std::string& file,
                     std::string_view filter) {
    const std::string stem = std::filesystem::path(file).stem().string();
    const std::string_view extension = filter.substr(0, filter.find(':'));
    return folder.Inside(into) + "/" + stem + "." + std::string(extension);
}

}  // namespace

const OldFormat* OldFormatOfPath(std::string_view path) {
    const std::string extension = document::LowerExtension(path);
    const auto format = std::ranges::find(kOldFormats, extension, &OldFormat::extension);
    return format == kOldFormats.end() ? nullptr : &*format;
}

std::string OldFormatMismatch(const Job& job) {
    const OldFormat* const input = OldFormatOfPath(job.input);
    if (input == nullptr) {
        return {};
    }
    const std::string extension = document::LowerExtension(job.output);
    const OldFormat* const output = OldFormatOfPath(job.output);
    if (std::ranges::find(kNewDocumentExtensions, extension) != kNewDocumentExtensions.end() ||
        (output != nullptr && !output->exportFilter.empty())) {
        return {};
    }
    if (output != nullptr) {
        return "LibreOffice reads " + std::string(output->name) + " (" + extension +
               ") but cannot write one: give the output of " + job.input +
               " a .docx, .odt, .doc or .rtf name";
    }
    return "the output of " + job.input + ", " +
           (job.output == "-" ? "standard output" : job.output) +
           ", must be a .docx, .odt, .doc or .rtf file";
}

int ConvertOldDocuments(const document::DocumentOptions& options, std::span<const Job> jobs,
                        Progress& progress) {
    if (jobs.empty()) {
        return 0;
    }
    const std::optional<std::string> program = FindLibreOffice();
    if (!program) {
        for (const Job& job : jobs) {
            Complain("cannot convert " + job.input + ": it is " +
                     std::string(OldFormatOfPath(job.input)->name) +
                     ", which is read through LibreOffice, and none is installed (Debian: "
                     "libreoffice-writer-nogui; or set AKKHARIN_SOFFICE); or save it as .docx "
                     "first");
        }
        return 1;
    }
    const DeferredSignals deferred;
    std::vector<Item> items;
    for (const Job& job : jobs) {
        Item& item = items.emplace_back();
        item.job = &job;
        item.format = OldFormatOfPath(job.input);
        item.size = InputSize(job.input);
    }
    try {
        const PrivateFolder folder;
        const LibreOffice office{*program, folder.Inside("profile"),
                                 LibreOfficeTimeLimit(jobs.size())};
        const std::string copies = folder.Inside("in", true);
        std::size_t number = 0;
        ForEach(items, progress, [&](Item& item) {
            CopyInput(item, copies + "/" + std::to_string(++number) +
                                std::string(item.format->extension));
        });

        // What LibreOffice makes of each: what the output is when that is a .docx or .odt, else
        // the format that it reads best for this input.
        const auto importAs = [](const Item& item) {
            return OldFormatOfPath(item.job->output)
                       ? std::string(item.format->importAs)
                       : document::LowerExtension(item.job->output).substr(1);
        };
        RunFor(office, items, importAs, folder, "imported", &Item::copy);
        TellFinished(items, progress);
        ForEach(items, progress, [&](Item& item) {
            item.imported = ResultOf(folder, "imported", item.copy, importAs(item));
            if (!std::filesystem::exists(item.imported)) {
                throw CliError("LibreOffice could not read " + item.job->input + " as " +
                               std::string(item.format->name) +
                               "; it may be damaged or password-protected");
            }
            const OldFormat* const output = OldFormatOfPath(item.job->output);
            if (output == nullptr) {
                ConvertImported(options, item, item.job->output);
                item.state = Item::State::done;  // the steps after are for old outputs only
                return;
            }
            item.converted = folder.Inside("converted", true) + "/" +
                             std::filesystem::path(item.imported).filename().string();
            ConvertImported(options, item, item.converted);
        });

        const auto exportAs = [](const Item& item) {
            const OldFormat* const output = OldFormatOfPath(item.job->output);
            return output ? std::string(output->exportFilter) : std::string();
        };
        RunFor(office, items, exportAs, folder, "exported", &Item::converted);
        TellFinished(items, progress);
        ForEach(items, progress, [&](Item& item) {
            const std::string exported =
                ResultOf(folder, "exported", item.converted, exportAs(item));
            if (!std::filesystem::exists(exported)) {
                throw CliError("LibreOffice could not write " + item.job->output);
            }
            CopyToOutput(exported, item.job->output);
            item.state = Item::State::done;
        });
    } catch (const CliError& error) {
        Complain(error.what());
        return 1;
    }
    return std::ranges::all_of(items,
                               [](const Item& item) { return item.state == Item::State::done; })
               ? 0
               : 1;
}

}  // namespace akkharin::cli
