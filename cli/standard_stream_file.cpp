#include "standard_stream_file.h"

#include <unistd.h>

#include <cerrno>

namespace akkharin::cli {

std::ptrdiff_t StandardStreamFile::Read(std::span<char> buffer) {
    for (;;) {
        const ssize_t count = ::read(m_descriptor, buffer.data(), buffer.size());
        if (count >= 0 || errno != EINTR) {
            return count;
        }
    }
}

bool StandardStreamFile::Write(std::span<const char> bytes) {
    // A pipe may take fewer bytes than offered; keep going until all are out.
    while (!bytes.empty()) {
        const ssize_t count = ::write(m_descriptor, bytes.data(), bytes.size());
        if (count < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        bytes = bytes.subspan(static_cast<std::size_t>(count));
    }
    return true;
}

bool StandardStreamFile::Close() {
    // Some file systems report a failed write only at close, so its result counts.
    return ::close(m_descriptor) == 0;
}

}  // namespace akkharin::cli
