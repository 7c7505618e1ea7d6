#pragma once

#include <string>
#include <vector>

namespace akkharin::cli::testing {

// Where the child's standard streams go. Standard output and error are files so that a test can
// tell the bytes apart and nothing can block on a full pipe.
struct Redirections {
    std::string standardInput = "/dev/null";
    std::string standardOutput;
    bool appendOutput = false;  // open standard output for appending, as the shell's >>
    std::string standardError;
};

// Runs the converter built with the tests and waits for it. Returns its exit status, or -1 when it
// did not exit normally (a crash must never pass for a status).
int RunConverter(const std::vector<std::string>& args, const Redirections& redirections);

}  // namespace akkharin::cli::testing
