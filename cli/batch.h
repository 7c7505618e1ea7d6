#pragma once

#include <string>
#include <vector>

#include "options.h"

namespace akkharin::cli {

// One input and the output it is converted to.
struct Job {
    std::string input;
    std::string output;
    std::string note = {};  // said when its conversion starts: why the output is not what was asked
};

// The conversions a command line asks for: INPUT to OUTPUT, or each INPUT to DIR/its own name.
std::vector<Job> JobsOf(const Options& options);

// Why the batch cannot run as asked without one conversion overwriting another's output or an
// input: two inputs going to one output name, or an output that is another input under any name.
// Empty when every output is its own. Looks at the files but opens none.
std::string BatchConflict(const std::vector<Job>& jobs);

}  // namespace akkharin::cli
