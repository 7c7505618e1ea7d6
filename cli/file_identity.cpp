#include "file_identity.h"

#include <sys/stat.h>
#include <unistd.h>

namespace akkharin::cli {

bool IsSameRegularFile(int inputFd, const std::string& output) {
    struct stat in {};
    struct stat out {};
    if (::fstat(inputFd, &in) != 0 || !S_ISREG(in.st_mode)) {
        return false;
    }
    const int result = output == "-" ? ::fstat(STDOUT_FILENO, &out) : ::stat(output.c_str(), &out);
    return result == 0 && S_ISREG(out.st_mode) && in.st_dev == out.st_dev &&
           in.st_ino == out.st_ino;
}

}  // namespace akkharin::cli
