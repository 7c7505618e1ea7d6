#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>

#include "file_error.h"
#include "text/messages.h"

namespace akkharin::cli {

// A failure to report as it stands: the text names the file and says what went wrong.
class CliError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Prints "akkharin-convert: MESSAGE" on standard error, as every failure and warning is said.
void Complain(const std::string& message);

// Whether a failed write's errno value is a full disk (or a full quota).
bool IsDiskFull(int error);
// A full disk as the Windows program says it, "Disk full while accessing PATH.", for an output
// named NAME: "standard output", or a path, which is made absolute.
std::string DiskFullMessage(const std::string& name);

}  // namespace akkharin::cli
