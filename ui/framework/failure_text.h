#pragma once

#include <exception>
#include <string>

namespace akkharin {

// What the user is told of an exception that ended a command: a file error's own text, "Out of
// memory." when memory ran out, and one plain sentence for anything else.
std::string FailureText(const std::exception_ptr& failure);

}  // namespace akkharin
