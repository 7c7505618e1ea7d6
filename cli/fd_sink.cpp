#include "fd_sink.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "akkharin/byte_stream.h"

namespace akkharin::cli {

namespace {

// A write that gives nothing is a full disk too: the system has no other reason to give.
[[noreturn]] void Refused(ssize_t n) {
    const int error = n < 0 ? errno : ENOSPC;
    throw OutputError(std::strerror(error), error);
}

}  // namespace

FdSink::FdSink(int fd) : m_fd(fd) {
    const off_t at = ::lseek(fd, 0, SEEK_CUR);
    const int flags = ::fcntl(fd, F_GETFL);
    m_direct = at >= 0 && flags >= 0 && (flags & O_APPEND) == 0;
    m_base = m_direct ? static_cast<std::uint64_t>(at) : 0;
}

void FdSink::WriteAt(std::uint64_t offset, std::string_view bytes) {
    if (!m_direct) {
        const auto at = static_cast<std::size_t>(offset);
        if (m_memory.size() < at + bytes.size()) {
            m_memory.resize(at + bytes.size());
        }
        std::ranges::copy(bytes, m_memory.begin() + static_cast<std::ptrdiff_t>(at));
        return;
    }
    for (std::size_t done = 0; done < bytes.size();) {
        const ssize_t n = ::pwrite(m_fd, bytes.data() + done, bytes.size() - done,
                                   static_cast<off_t>(m_base + offset + done));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            Refused(n);
        }
        done += static_cast<std::size_t>(n);
    }
}

void FdSink::Finish() {
    for (std::size_t done = 0; !m_direct && done < m_memory.size();) {
        const ssize_t n = ::write(m_fd, m_memory.data() + done, m_memory.size() - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            Refused(n);
        }
        done += static_cast<std::size_t>(n);
    }
}

void FdSink::Discard() noexcept {
    m_memory.clear();
    if (m_direct) {
        static_cast<void>(::ftruncate(m_fd, static_cast<off_t>(m_base)));
    }
}

}  // namespace akkharin::cli
