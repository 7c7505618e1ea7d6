#include "input_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "cli_error.h"
#include "posix/posix_io.h"
#include "standard_descriptors.h"

namespace akkharin::cli {

InputFile::InputFile(const std::string& path) {
    if (path == "-") {
        m_name = "standard input";
        if (WasClosedAtStart(STDIN_FILENO)) {
            throw CliError("cannot read standard input: " + SystemReason(EBADF));
        }
        return;
    }
    m_name = ShownName(path);
    m_fd.reset(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!m_fd) {
        throw CliError("cannot open the input " + m_name + ": " + SystemReason(errno));
    }
    struct stat status {};
    if (::fstat(m_fd.get(), &status) == 0 && S_ISDIR(status.st_mode)) {
        throw CliError("cannot read " + m_name + ": " + SystemReason(EISDIR));
    }
    if (S_ISREG(status.st_mode) && ::flock(m_fd.get(), LOCK_SH | LOCK_NB) != 0 &&
        errno == EWOULDBLOCK) {
        throw CliError(m_name + " is in use by another program");
    }
}

std::size_t InputFile::Read(std::span<char> buffer) {
    if (m_peekedRead < m_peeked.size()) {
        const std::size_t n = std::min(buffer.size(), m_peeked.size() - m_peekedRead);
        std::copy_n(m_peeked.data() + m_peekedRead, n, buffer.data());
        m_peekedRead += n;
        return n;
    }
    if (m_endPeeked) {
        return 0;  // a terminal would wait for a second end
    }
    const std::ptrdiff_t n = ReadSome(fd(), buffer);
    if (n < 0) {
        throw CliError("cannot read " + m_name + ": " + SystemReason(errno));
    }
    return static_cast<std::size_t>(n);
}

std::string_view InputFile::Peek(std::size_t size, bool (*more)(std::string_view start)) {
    std::size_t have = m_peeked.size();
    if (have >= size || m_endPeeked) {
        return std::string_view(m_peeked).substr(0, size);
    }
    m_peeked.resize(size);
    while (have < size && (more == nullptr || more(std::string_view(m_peeked.data(), have)))) {
        const std::ptrdiff_t n = ReadSome(fd(), std::span(m_peeked).subspan(have));
        if (n < 0) {
            m_peeked.resize(have);
            throw CliError("cannot read " + m_name + ": " + SystemReason(errno));
        }
        if (n == 0) {
            m_endPeeked = true;
            break;
        }
        have += static_cast<std::size_t>(n);
    }
    m_peeked.resize(have);
    return m_peeked;
}

}  // namespace akkharin::cli
