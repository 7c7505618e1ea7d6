#pragma once

#include <string>
#include <vector>

#include "job.h"
#include "options.h"

namespace akkharin::cli {

FileFormat FormatOfPath(const std::string& path);

// The conversions a command line asks for: INPUT to OUTPUT, or each INPUT to DIR/its own name.
std::vector<Job> JobsOf(const CommandLine& options);

// What is said when a signal ends the batch during jobs[at], a text: the files not converted, that
// one and those after it, and every old document, which comes last.
std::string StoppedDuring(const std::vector<Job>& jobs, std::size_t at);

// Why the batch cannot run as asked without one conversion overwriting another's output or an
// input: two inputs going to one output name, or an output that is another input under any name.
// Empty when every output is its own. Looks at the files but opens none.
std::string BatchConflict(const std::vector<Job>& jobs);

}  // namespace akkharin::cli
