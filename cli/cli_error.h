#pragma once

#include <stdexcept>
#include <string>

namespace akkharin::cli {

// A failure to report as it stands: the text names the file and says what went wrong.
class CliError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// The system's words for an errno value ("No such file or directory").
std::string Reason(int error);

}  // namespace akkharin::cli
