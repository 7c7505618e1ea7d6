#include "cli_error.h"

#include <cerrno>
#include <cstdio>

#include "file_error.h"
#include "progress.h"
#include "raw_file.h"

namespace akkharin::cli {

void Complain(const std::string& message) {
    if (Progress* const progress = Progress::Current()) {
        progress->Clear();  // a message never starts in the middle of the line
    }
    std::fputs(("akkharin-convert: " + message + "\n").c_str(), stderr);
}

bool IsDiskFull(int error) {
    return error == ENOSPC || error == EDQUOT;
}

std::string DiskFullMessage(const std::string& name) {
    return FileError(FileError::diskFull, name == "standard output" ? name : AbsolutePath(name))
        .text();
}

}  // namespace akkharin::cli
