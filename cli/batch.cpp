#include "batch.h"

#include <sys/stat.h>

#include <filesystem>
#include <map>
#include <optional>
#include <utility>

#include "cli_error.h"
#include "old_documents.h"

namespace akkharin::cli {

namespace {

using FileId = std::pair<dev_t, ino_t>;

// A regular file's identity, whatever name and links lead to it.
std::optional<FileId> IdentityOf(const std::string& path) {
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) {
        return std::nullopt;
    }
    return FileId{status.st_dev, status.st_ino};
}

// Each file's format, decided here once.
std::vector<Job> WithFormats(std::vector<Job> jobs) {
    for (Job& job : jobs) {
        job.inputFormat = FormatOfPath(job.input);
        job.outputFormat = FormatOfPath(job.output);
    }
    return jobs;
}

}  // namespace

FileFormat FormatOfPath(const std::string& path) {
    return {FormatOfName(path), OldFormatOfPath(path), LowerExtension(path)};
}

std::vector<Job> JobsOf(const CommandLine& options) {
    std::vector<Job> jobs;
    if (options.outputDir.empty()) {
        jobs.push_back({options.inputs.front(), options.output});
        return WithFormats(std::move(jobs));
    }
    for (const std::string& input : options.inputs) {
        std::filesystem::path name = std::filesystem::path(input).filename();
        const OldFormat* const old = OldFormatOfPath(input);
        const bool unwritable = old != nullptr && old->exportFilter.empty();
        if (old != nullptr && (!options.oldFormatsTo.empty() || unwritable)) {
            name.replace_extension(options.oldFormatsTo.empty() ? std::string(old->importAs)
                                                                : options.oldFormatsTo);
        }
        Job& job = jobs.emplace_back(
            Job{input, (std::filesystem::path(options.outputDir) / name).string(), {}});
        if (unwritable && options.oldFormatsTo.empty()) {
            job.note = "LibreOffice cannot write " + std::string(old->name) + ", so " +
                       ShownName(input) + " is written as " + ShownName(job.output) +
                       " (--old-formats-to docx or odt chooses)";
        }
    }
    return WithFormats(std::move(jobs));
}

std::string StoppedDuring(const std::vector<Job>& jobs, std::size_t at) {
    std::vector<const Job*> left;
    for (std::size_t i = 0; i < jobs.size(); ++i) {
        if (i >= at || jobs[i].inputFormat.old != nullptr) {
            left.push_back(&jobs[i]);
        }
    }
    constexpr std::size_t kNamed = 5;
    std::string names;
    for (std::size_t i = 0; i < left.size() && i < kNamed; ++i) {
        names += (i == 0 ? "" : ", ") + ShownName(left[i]->input);
    }
    if (left.size() > kNamed) {
        names += " and " + std::to_string(left.size() - kNamed) + " more";
    }
    return "stopped by a signal while converting " + ShownName(jobs[at].input) + "; " +
           std::to_string(left.size()) + " of " + std::to_string(jobs.size()) +
           " files were not converted: " + names;
}

std::string BatchConflict(const std::vector<Job>& jobs) {
    if (jobs.size() < 2) {
        return {};  // a lone output that is its input is the conversion's own refusal
    }
    std::map<FileId, const Job*> inputs;
    for (const Job& job : jobs) {
        if (const std::optional<FileId> id = IdentityOf(job.input)) {
            inputs.emplace(*id, &job);
        }
    }
    std::map<std::string, const Job*> outputs;
    std::map<FileId, const Job*> existingOutputs;
    for (const Job& job : jobs) {
        const auto [named, isNew] = outputs.emplace(job.output, &job);
        if (!isNew) {
            return "the inputs " + ShownName(named->second->input) + " and " +
                   ShownName(job.input) + " would both be written to " + ShownName(job.output);
        }
        const std::optional<FileId> id = IdentityOf(job.output);
        if (!id) {
            continue;
        }
        if (const auto input = inputs.find(*id);
            input != inputs.end() && IdentityOf(job.input) != id) {
            return ShownName(job.output) + ", the output of " + ShownName(job.input) +
                   ", is the input " + ShownName(input->second->input);
        }
        if (const auto [other, isNewFile] = existingOutputs.emplace(*id, &job); !isNewFile) {
            return "the inputs " + ShownName(other->second->input) + " and " +
                   ShownName(job.input) + " would both be written to " + ShownName(job.output);
        }
    }
    return {};
}

}  // namespace akkharin::cli
