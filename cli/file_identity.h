#pragma once

#include <string>

namespace akkharin::cli {

// True when the open input and the output ("-" meaning standard output) are one regular file,
// under any name: a link, another spelling, or what the shell put behind a standard stream.
// Devices and pipes are never the same file: /dev/null on both sides is no danger.
bool IsSameRegularFile(int inputFd, const std::string& output);

}  // namespace akkharin::cli
