#include "file_identity.h"

#include <sys/stat.h>
#include <unistd.h>

#include <optional>

namespace akkharin::cli {

namespace {

struct FileIdentity {
    dev_t device;
    ino_t inode;
    bool operator==(const FileIdentity&) const = default;
};

// Only regular files count: the same terminal or /dev/null on both sides is no danger.
std::optional<FileIdentity> IdentifyRegularFile(const std::string& path, int standardDescriptor) {
    struct stat status {};
    const int result =
        path == "-" ? ::fstat(standardDescriptor, &status) : ::stat(path.c_str(), &status);
    if (result != 0 || !S_ISREG(status.st_mode)) {
        return std::nullopt;
    }
    return FileIdentity{status.st_dev, status.st_ino};
}

}  // namespace

bool IsSameRegularFile(const std::string& input, const std::string& output) {
    const auto in = IdentifyRegularFile(input, STDIN_FILENO);
    const auto out = IdentifyRegularFile(output, STDOUT_FILENO);
    return in && out && *in == *out;
}

bool IsRegularOutput(const std::string& output) {
    return IdentifyRegularFile(output, STDOUT_FILENO).has_value();
}

}  // namespace akkharin::cli
