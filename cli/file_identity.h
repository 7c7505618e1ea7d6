#pragma once

#include <string>

namespace akkharin::cli {

// True when the input and the output ("-" meaning standard input and standard output) are one
// regular file. The engine already refuses to open a named output that it holds as the input, but
// it cannot see what the shell has put behind a standard stream, as in `- in.txt < in.txt`, which
// would otherwise empty the input before reading it.
bool IsSameRegularFile(const std::string& input, const std::string& output);

// Only a regular file can be emptied: a device or a pipe as the output (/dev/null, a process
// substitution) refuses to be cut to length zero, and has nothing old in it to lose.
bool IsRegularOutput(const std::string& output);

}  // namespace akkharin::cli
