#include "cli_error.h"

#include <system_error>

namespace akkharin::cli {

std::string Reason(int error) {
    return std::generic_category().message(error);
}

}  // namespace akkharin::cli
