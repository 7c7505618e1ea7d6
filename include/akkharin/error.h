#pragma once

// The one failure of a conversion or a detection, the front ends whose words its message takes, and
// how the warnings before it are told.

#include <functional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace akkharin {

// Who the options come from: messages name each control as that front end spells it (the command
// line "--from", Python "source=", the JavaScript package "from").
enum class FrontEnd { commandLine, python, javaScript };

// A conversion or a detection that cannot be done, or options that make no sense; what() is the
// message, built where the failure is known, and warnings what was said before the failure.
class Error : public std::runtime_error {
  public:
    explicit Error(const std::string& message, std::vector<std::string> warningsBefore = {})
        : std::runtime_error(message), m_warnings(std::move(warningsBefore)) {}
    const std::vector<std::string>& warnings() const { return m_warnings; }

  private:
    std::vector<std::string> m_warnings;
};

// Takes each warning as a conversion meets it.
using Say = std::function<void(const std::string&)>;

}  // namespace akkharin
