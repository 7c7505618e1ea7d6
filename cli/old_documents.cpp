#include "old_documents.h"

#include <sys/statvfs.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <new>
#include <optional>
#include <set>
#include <tuple>
#include <utility>
#include <vector>

#include "cli_error.h"
#include "document_job.h"
#include "ending_signals.h"
#include "file_identity.h"
#include "input_file.h"
#include "libreoffice.h"
#include "output_file.h"
#include "private_folder.h"

namespace akkharin::cli {

namespace {

// The first bytes of each kind of file: RTF's group and control word, and the ZIP archive that an
// OpenOffice 1 file is. A .doc is most often an OLE compound file (Word 97-2003, 6 and 95), but
// LibreOffice reads older Word files too, whose first bytes differ, and Word has long saved RTF
// under a .doc name. Anything else LibreOffice reads as text in some code page, which makes random
// bytes into noise. WordPerfect's files before 6 have no header, so any .wpd that is not
// plain text is handed to LibreOffice, which tells whether it reads it.
constexpr std::string_view kRtf = "{\\rtf";
constexpr std::string_view kRtfOnly[] = {kRtf};
constexpr std::string_view kWord[] = {
    kRtf,
    std::string_view("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8),  // OLE: Word 6 to 2003
    "\x9B\xA5",                                               // Word for Windows 1
    "\xDB\xA5",                                               // Word for Windows 2
    std::string_view("\x31\xBE\x00\x00", 4),                  // Word for DOS
    std::string_view("\xFE\x37\x00", 3),                      // Word for the Macintosh
};
constexpr std::string_view kZip[] = {"PK\x03\x04"};

// The engine's name of each kind, which every front end says.
constexpr std::string_view KindName(std::string_view extension) {
    for (const OldDocumentKind& kind : kOldDocumentKinds) {
        if (kind.extension == extension) {
            return kind.name;
        }
    }
    return {};
}

constexpr std::array kOldFormats = {
    OldFormat{".doc", KindName(".doc"), kWord, false, "docx", "doc:MS Word 97"},
    OldFormat{".dot", KindName(".dot"), kWord, false, "docx", "dot:MS Word 97 Vorlage"},
    OldFormat{".rtf", KindName(".rtf"), kRtfOnly, false, "docx", "rtf"},
    OldFormat{".wpd", KindName(".wpd"), {}, true, "docx", {}},
    OldFormat{".sxw", KindName(".sxw"), kZip, false, "odt", {}},
};
static_assert(std::size(kOldDocumentKinds) == kOldFormats.size() &&
              std::ranges::none_of(kOldFormats, [](const OldFormat& f) { return f.name.empty(); }));

// Outputs that an old document may become besides an old format again.
constexpr std::array<std::string_view, 2> kNewDocumentExtensions = {".docx", ".odt"};

// How many files one run of LibreOffice is given: past about 245 it stops reading the rest.
constexpr std::size_t kFilesPerRun = 100;

// Plain text, as a typed file saved under a .doc name is: no byte below a space but tab, line
// ends and form feed, in the first bytes.
bool IsPlainText(std::string_view start) {
    return std::ranges::none_of(start.substr(0, 512), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte < 0x20 && byte != '\t' && byte != '\n' && byte != '\r' && byte != '\f';
    });
}

bool StartsAsItShould(const OldFormat& format, std::string_view start) {
    return (format.orAnyButText && !IsPlainText(start)) ||
           std::ranges::any_of(format.signatures, [&](std::string_view signature) {
               return !signature.empty() && start.starts_with(signature);
           });
}

// One old document on its way. Every file LibreOffice reads lies under the input's own name, and
// it writes its result beside what it read: a FILENAME field then shows the input's name, and a
// link relative to the input's folder is written as it was. Files of one stem go to folders of
// their own (slots), since LibreOffice names its result by the stem.
struct Item {
    const Job* job = nullptr;
    const OldFormat* format = nullptr;
    std::size_t slot = 0;
    std::string copy;       // our copy of the input
    std::string imported;   // what LibreOffice made of it, beside it
    std::string converted;  // our conversion, when the output is an old format too
    std::string exported;   // what LibreOffice made of that, beside it
    std::string said;       // what LibreOffice printed in the run that read or wrote it
    std::string shownAt;  // the folder at which LibreOffice sees its slot: the input's own, or none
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
        return ShownName(items.front()->job->input);
    }
    return std::to_string(items.size()) + " files (" + ShownName(items.front()->job->input) +
           ", ...)";
}

std::string FileName(const std::string& path) {
    return std::filesystem::path(path).filename().string();
}

std::string Stem(const std::string& path) {
    return std::filesystem::path(path).stem().string();
}

std::string ExtensionOf(std::string_view filter) {
    return "." + std::string(filter.substr(0, filter.find(':')));
}

// The folder that LibreOffice's files go to (TMPDIR, or /tmp), for messages.
std::string TemporaryFolderOf(const std::string& folder) {
    return std::filesystem::path(folder).parent_path().string();
}

// Whether the folder's file system has too little room left for LibreOffice to work in (its
// profile alone takes half a megabyte), for a file of `size` bytes.
bool IsNearlyFull(const std::string& path, std::optional<std::uint64_t> size) {
    struct statvfs status {};
    if (::statvfs(path.c_str(), &status) != 0) {
        return false;
    }
    const std::uint64_t room = static_cast<std::uint64_t>(status.f_bavail) * status.f_frsize;
    return room < (std::uint64_t{2} << 20) + 2 * size.value_or(0);
}

// What LibreOffice printed that says something: not the files it converted, nor the warning that
// Java is missing, which it prints every time.
std::string OwnWords(const std::string& log) {
    std::string words;
    for (const std::string_view line : SaidLines(log)) {
        if (!line.starts_with("convert ") && !line.starts_with("Overwriting") &&
            line.find("javaldx") == std::string_view::npos) {
            words += (words.empty() ? "" : " ") + std::string(line);
        }
    }
    return words.size() > 600 ? words.substr(0, 600) + "..." : words;
}

// A failure for want of room in the temporary folder, told as such, with LibreOffice's words.
std::string NoRoomMessage(const Item& item, const std::string& folder) {
    const std::string words = OwnWords(item.said);
    return "cannot convert " + ShownName(item.job->input) +
           ": no space is left in the temporary folder " + TemporaryFolderOf(folder) + " (TMPDIR)" +
           (words.empty() ? std::string() : "; LibreOffice said: " + words);
}

bool ForWantOfRoom(const Item& item, const std::string& folder) {
    return item.said.find("insufficient free disk space") != std::string::npos ||
           IsNearlyFull(folder, item.size);
}

// The input, copied whole into our folder: LibreOffice writes lock files beside what it opens,
// and the input is never written, nor its folder.
void CopyInput(Item& item, const std::string& copy, const PrivateFolder& folder) {
    InputFile input(item.job->input);
    if (IsSameRegularFile(input.fd(), item.job->output)) {
        throw CliError("the output " + ShownName(item.job->output) +
                       " is the same file as the input " + input.name());
    }
    const std::string_view start = input.Peek(512);
    if (start.empty()) {
        throw CliError(ShownName(item.job->input) + " is empty, so not " +
                       std::string(item.format->name));
    }
    if (!StartsAsItShould(*item.format, start)) {
        throw CliError(ShownName(item.job->input) + " is not " + std::string(item.format->name) +
                       ": its first bytes are not those of one");
    }
    try {
        OutputFile out(copy);
        std::vector<char> buffer(64 << 10);
        while (const std::size_t n = input.Read(buffer)) {
            out.Write(std::string_view(buffer.data(), n));
        }
        out.Commit();
    } catch (const CliError&) {
        if (IsNearlyFull(folder.path(), item.size)) {
            throw CliError(NoRoomMessage(item, folder.path()));
        }
        throw;
    }
    item.copy = copy;
}

void ConvertImported(const akkharin::Options& options, const Item& item,
                     const std::string& outputPath) {
    InputFile input(item.imported);
    OutputFile output(outputPath);
    ConvertDocumentJob(*FormatOfName(item.imported), input, output, options,
                       ShownName(item.job->input), Complain);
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
        if (!Succeeds(ShownName(item.job->input), [&] { step(item); })) {
            item.state = Item::State::failed;
        }
        TellFinished(items, progress);
        if (SignalArrived()) {
            throw CliError("stopped by a signal; nothing more was converted");
        }
    }
}

// What one item asks of LibreOffice: to read `source` (a path in item) and write its result,
// by `filter`, into outdir, or beside it when that is empty.
struct Task {
    std::string filter;
    std::string Item::*source;
    std::string outdir = {};
};

// Has LibreOffice do the task of every item still going, in runs of at most kFilesPerRun files
// of one folder and one filter. A file it left without a result is given to it again, with the
// others it left, while such runs still make some; then each on its own, before the file is
// called unreadable.
template <typename TaskOf>
void RunFor(const LibreOffice& office, std::vector<Item>& items, TaskOf&& taskOf) {
    const auto outdirOf = [&](const Item& item) {
        const Task task = taskOf(item);
        return task.outdir.empty()
                   ? std::filesystem::path(item.*(task.source)).parent_path().string()
                   : task.outdir;
    };
    const auto resultOf = [&](const Item& item) {
        const std::string& source = item.*(taskOf(item).source);
        return outdirOf(item) + "/" + Stem(source) + ExtensionOf(taskOf(item).filter);
    };
    std::vector<Item*> pending;
    for (Item& item : items) {
        if (item.state == Item::State::going) {
            pending.push_back(&item);
        }
    }
    bool alone = false;
    while (!pending.empty()) {
        std::map<std::tuple<std::string, std::string, std::string, std::string>, std::vector<Item*>>
            groups;
        for (Item* item : pending) {
            const std::string folder =
                std::filesystem::path(item->*(taskOf(*item).source)).parent_path().string();
            groups[{taskOf(*item).filter, folder, outdirOf(*item), item->shownAt}].push_back(item);
        }
        bool allSingle = true;
        for (const auto& [key, group] : groups) {
            const std::size_t perRun = alone ? 1 : kFilesPerRun;
            for (std::size_t first = 0; first < group.size(); first += perRun) {
                const std::vector<Item*> run(group.begin() + static_cast<std::ptrdiff_t>(first),
                                             group.begin() + static_cast<std::ptrdiff_t>(std::min(
                                                                 first + perRun, group.size())));
                allSingle = allSingle && run.size() == 1;
                std::vector<std::string> files;
                for (const Item* item : run) {
                    files.push_back(item->*(taskOf(*item).source));
                }
                const auto& [filter, folder, outdir, shownAt] = key;
                const FolderView view{folder, shownAt};
                try {
                    const std::string said =
                        RunLibreOffice(office, files, filter, outdir, Names(run),
                                       shownAt.empty() ? nullptr : &view);
                    for (Item* item : run) {
                        item->said = said;
                    }
                } catch (const LibreOfficeFailed& failure) {
                    // Out of room, LibreOffice fails as it starts: told as such, for each file.
                    for (Item* item : run) {
                        item->said = failure.said();
                        item->state = Item::State::failed;
                    }
                    if (ForWantOfRoom(*run.front(), office.folder)) {
                        for (const Item* item : run) {
                            Complain(NoRoomMessage(*item, office.folder));
                        }
                    } else {
                        Complain(failure.what());
                    }
                } catch (const CliError& error) {
                    if (SignalArrived()) {
                        throw;  // said once, on the way out
                    }
                    Complain(error.what());
                    for (Item* item : run) {
                        item->state = Item::State::failed;
                    }
                }
            }
        }
        std::vector<Item*> missing;
        for (Item* item : pending) {
            if (item->state == Item::State::going && !std::filesystem::exists(resultOf(*item))) {
                missing.push_back(item);
            }
        }
        if (missing.empty() || allSingle) {
            break;
        }
        alone = missing.size() == pending.size();
        pending = std::move(missing);
    }
}

// Whether LibreOffice may be shown one of our folders in place of `real`, the input's folder: not
// when that would hide our own folder, LibreOffice itself or what the system has that it needs.
bool MayBeShownAt(const std::string& real, const PrivateFolder& folder,
                  const std::string& program) {
    const auto covers = [&](const std::string& path) {
        return path == real || real == "/" || path.starts_with(real + "/");
    };
    std::error_code error;
    const std::filesystem::path programPath =
        program.find('/') == std::string::npos
            ? std::filesystem::path()
            : std::filesystem::canonical(program, error).parent_path();
    constexpr std::array<std::string_view, 15> kSystem = {
        "/bin",  "/dev", "/etc",  "/lib", "/lib32", "/lib64", "/libx32", "/opt",
        "/proc", "/run", "/sbin", "/sys", "/tmp",   "/usr",   "/var"};
    return !real.empty() && !covers(folder.path()) &&
           (programPath.empty() || !covers(programPath.string())) &&
           std::ranges::none_of(kSystem,
                                [&](std::string_view path) { return covers(std::string(path)); });
}

// The slot of each item: the first in which no other item has its stem.
void GiveSlots(std::vector<Item>& items) {
    std::vector<std::set<std::string>> stems;
    for (Item& item : items) {
        const std::string stem = Stem(item.job->input);
        std::size_t slot = 0;
        while (slot < stems.size() && stems[slot].contains(stem)) {
            ++slot;
        }
        if (slot == stems.size()) {
            stems.emplace_back();
        }
        stems[slot].insert(stem);
        item.slot = slot;
    }
}

}  // namespace

const OldFormat* OldFormatOfPath(std::string_view path) {
    const std::string extension = LowerExtension(path);
    const auto format = std::ranges::find(kOldFormats, extension, &OldFormat::extension);
    return format == kOldFormats.end() ? nullptr : &*format;
}

// What an old document may become, from the tables: ".docx, .odt, .doc, .dot or .rtf".
std::string WritableExtensions() {
    std::vector<std::string_view> extensions(kNewDocumentExtensions.begin(),
                                             kNewDocumentExtensions.end());
    for (const OldFormat& format : kOldFormats) {
        if (!format.exportFilter.empty()) {
            extensions.push_back(format.extension);
        }
    }
    std::string list;
    for (std::size_t i = 0; i < extensions.size(); ++i) {
        list += (i == 0                       ? ""
                 : i + 1 == extensions.size() ? " or "
                                              : ", ") +
                std::string(extensions[i]);
    }
    return list;
}

std::string OldFormatMismatch(const Job& job) {
    if (job.inputFormat.old == nullptr) {
        return {};
    }
    const std::string& extension = job.outputFormat.extension;
    const OldFormat* const output = job.outputFormat.old;
    if (std::ranges::find(kNewDocumentExtensions, extension) != kNewDocumentExtensions.end() ||
        (output != nullptr && !output->exportFilter.empty())) {
        return {};
    }
    if (output != nullptr) {
        return "LibreOffice reads " + std::string(output->name) + " (" + extension +
               ") but cannot write one: give the output of " + ShownName(job.input) + " a " +
               WritableExtensions() + " name";
    }
    return "the output of " + ShownName(job.input) + ", " +
           (job.output == "-" ? "standard output" : ShownName(job.output)) + ", must be a " +
           WritableExtensions() + " file";
}

std::size_t ConvertOldDocuments(const akkharin::Options& options, std::span<const Job> jobs,
                                Progress& progress) {
    if (jobs.empty()) {
        return 0;
    }
    const std::optional<std::string> program = FindLibreOffice();
    if (!program) {
        for (const Job& job : jobs) {
            Complain("cannot convert " + ShownName(job.input) + ": it is " +
                     std::string(job.inputFormat.old->name) +
                     ", which is read through LibreOffice, and none is installed (Debian: "
                     "libreoffice-writer-nogui; or set AKKHARIN_SOFFICE); or save it as .docx "
                     "first");
        }
        return jobs.size();
    }
    const DeferredSignals deferred;
    std::vector<Item> items;
    for (const Job& job : jobs) {
        Item& item = items.emplace_back();
        item.job = &job;
        item.format = job.inputFormat.old;
        item.size = InputSize(job.input);
        if (!job.note.empty()) {
            Complain(job.note);
        }
    }
    GiveSlots(items);
    try {
        const PrivateFolder folder;
        const LibreOffice office{*program, folder.Inside("profile"), folder.Inside("tmp", true),
                                 folder.Inside("home", true), folder.path()};
        for (Item& item : items) {
            std::error_code error;
            const std::filesystem::path parent =
                std::filesystem::path(item.job->input).parent_path();
            const std::string real =
                std::filesystem::canonical(parent.empty() ? "." : parent, error).string();
            if (!error && MayBeShownAt(real, folder, *program)) {
                item.shownAt = real;
            }
        }
        const auto slotFolder = [&](const std::string& step, std::size_t slot) {
            folder.Inside(step, true);
            return folder.Inside(step + "/" + std::to_string(slot), true);
        };
        ForEach(items, progress, [&](Item& item) {
            CopyInput(item, slotFolder("in", item.slot) + "/" + FileName(item.job->input), folder);
        });

        // What LibreOffice makes of each: what the output is when that is a .docx or .odt, else
        // the format that it reads best for this input.
        const auto importAs = [](const Item& item) {
            return item.job->outputFormat.old != nullptr
                       ? std::string(item.format->importAs)
                       : item.job->outputFormat.extension.substr(1);
        };
        RunFor(office, items, [&](const Item& item) { return Task{importAs(item), &Item::copy}; });
        TellFinished(items, progress);
        ForEach(items, progress, [&](Item& item) {
            const std::string stem = Stem(item.copy);
            item.imported = std::filesystem::path(item.copy).parent_path().string() + "/" + stem +
                            "." + importAs(item);
            if (!std::filesystem::exists(item.imported)) {
                throw CliError(ForWantOfRoom(item, folder.path())
                                   ? NoRoomMessage(item, folder.path())
                                   : "LibreOffice could not read " + ShownName(item.job->input) +
                                         " as " + std::string(item.format->name) +
                                         "; it may be damaged or password-protected");
            }
            const OldFormat* const output = item.job->outputFormat.old;
            if (output == nullptr) {
                ConvertImported(options, item, item.job->output);
                item.state = Item::State::done;  // the steps after are for old outputs only
                return;
            }
            // Under the input's name, as LibreOffice would have it. It cannot write its result
            // over what it reads, and a .doc's links are made relative to where it is written, so
            // a .doc that becomes a .doc again is read as its .docx; an .rtf's links are absolute,
            // so that one is written into a folder of its own.
            const bool sameExtension = item.job->inputFormat.extension == output->extension;
            const bool keepsName = !sameExtension || output->extension == ".rtf";
            item.converted = slotFolder("out", item.slot) + "/" +
                             (keepsName ? FileName(item.job->input) : stem + "." + importAs(item));
            ConvertImported(options, item, item.converted);
        });

        const auto exportAs = [](const Item& item) {
            const OldFormat* const output = item.job->outputFormat.old;
            return output ? std::string(output->exportFilter) : std::string();
        };
        // Where LibreOffice writes an item's old output: beside what it reads, but into a
        // folder of its own when the two would have one name.
        const auto exportFolder = [&](const Item& item) {
            return FileName(item.converted) == Stem(item.converted) + ExtensionOf(exportAs(item))
                       ? slotFolder("exported", item.slot)
                       : std::string();
        };
        RunFor(office, items, [&](const Item& item) {
            return Task{exportAs(item), &Item::converted, exportFolder(item)};
        });
        TellFinished(items, progress);
        std::vector<Item*> rewritten;
        ForEach(items, progress, [&](Item& item) {
            const std::string outdir = exportFolder(item);
            const std::string exported =
                (outdir.empty() ? std::filesystem::path(item.converted).parent_path().string()
                                : outdir) +
                "/" + Stem(item.converted) + ExtensionOf(exportAs(item));
            if (!std::filesystem::exists(exported)) {
                throw CliError(ForWantOfRoom(item, folder.path())
                                   ? NoRoomMessage(item, folder.path())
                                   : "LibreOffice could not write " + ShownName(item.job->output));
            }
            CopyToOutput(exported, item.job->output);
            item.state = Item::State::done;
            rewritten.push_back(&item);
        });
        if (!rewritten.empty()) {
            // LibreOffice's .doc and .rtf writers drop some of what its readers take in.
            Complain((rewritten.size() == 1
                          ? ShownName(rewritten.front()->job->output) + " is"
                          : std::to_string(rewritten.size()) + " outputs (" +
                                ShownName(rewritten.front()->job->output) + ", ...) are") +
                     " written by LibreOffice again from the converted document, and may lose "
                     "some of its text (nested tables, for one); a .docx output keeps all of it");
        }
    } catch (const CliError& error) {
        Complain(error.what());
        return jobs.size();
    }
    return static_cast<std::size_t>(std::ranges::count_if(
        items, [](const Item& item) { return item.state != Item::State::done; }));
}

}  // namespace akkharin::cli
