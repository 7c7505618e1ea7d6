#include "output_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>

#include "cli_error.h"
#include "ending_signals.h"
#include "posix/posix_io.h"
#include "raw_file.h"
#include "standard_descriptors.h"

namespace akkharin::cli {

namespace {

// Written out at 256 KiB; a converter's block (up to three times 64 KiB) may come on top.
constexpr std::size_t kBufferSize = 256 << 10;
constexpr std::size_t kBufferRoom = kBufferSize + (256 << 10);
// The output goes to a thread of its own once this much has been written.
constexpr std::size_t kWrittenBeforeThread = 1 << 20;

// Where a chain of symbolic links ends: the path itself when it is no link.
std::string EndOfLinks(const std::string& path) {
    constexpr int kMostLinks = 40;  // as the kernel allows in one path
    std::filesystem::path at(path);
    for (int i = 0; i < kMostLinks; ++i) {
        std::error_code error;
        if (!std::filesystem::is_symlink(std::filesystem::symlink_status(at, error))) {
            break;
        }
        const std::filesystem::path next = std::filesystem::read_symlink(at, error);
        if (error) {
            break;
        }
        at = next.is_absolute() ? next : at.parent_path() / next;
    }
    return at.string();
}

mode_t NewFileMode() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

}  // namespace

OutputFile::OutputFile(const std::string& path) : m_name(ShownName(path)), m_path(path) {
    m_buffers[0] = std::make_unique_for_overwrite<char[]>(kBufferRoom);
    m_buffer = m_buffers[0].get();
    if (path == "-") {
        m_name = m_path = "standard output";
        if (WasClosedAtStart(STDOUT_FILENO)) {
            throw CliError("cannot write standard output: " + SystemReason(EBADF));
        }
        return;
    }
    struct stat status {};
    const bool exists = ::stat(path.c_str(), &status) == 0;
    if (!exists && errno != ENOENT) {
        // A loop of links, say: a shell's redirection would fail too, and nothing is replaced.
        throw CliError("cannot open the output " + m_name + ": " + SystemReason(errno));
    }
    if (exists && S_ISDIR(status.st_mode)) {
        throw CliError("cannot write " + m_name + ": " + SystemReason(EISDIR));
    }
    if (exists && !S_ISREG(status.st_mode)) {
        // A device or a pipe holds nothing to lose; a pipe's open waits for its reader.
        m_fd.reset(::open(path.c_str(), O_WRONLY | O_CLOEXEC));
        if (!m_fd) {
            throw CliError("cannot open the output " + m_name + ": " + SystemReason(errno));
        }
        return;
    }

    // Through a symbolic link, the file it points to is replaced and the link stays; a link to
    // nothing yet gets its file made, as a shell's redirection would.
    std::error_code error;
    m_target = exists ? std::filesystem::canonical(path, error).string() : EndOfLinks(path);
    if (error) {
        m_target = path;
    }
    if (exists) {
        // The new file takes the old one's place by a rename, which needs no right to the file
        // itself: ask as opening it for writing would.
        if (::faccessat(AT_FDCWD, m_target.c_str(), W_OK, AT_EACCESS) != 0) {
            throw CliError("cannot open the output " + m_name + ": " + SystemReason(errno));
        }
        m_lock.reset(::open(m_target.c_str(), O_RDONLY | O_CLOEXEC));
        if (m_lock && ::flock(m_lock.get(), LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
            throw CliError(m_name + " is in use by another program");
        }
    }
    const std::filesystem::path target(m_target);
    const std::filesystem::path folder = target.has_parent_path() ? target.parent_path() : ".";
    // A name of its own length, not the output's: an output name of 255 bytes still leaves room.
    std::string temporary = (folder / ".akkharin-XXXXXX").string();
    m_fd.reset(::mkostemp(temporary.data(), O_CLOEXEC));
    if (!m_fd) {
        throw CliError("cannot open the output " + m_name + ": " + SystemReason(errno));
    }
    m_temporary.Watch(temporary);
    // The owner and group stay where the process may set them, as sed -i keeps them (an ordinary
    // user may still give the group, if a member of it). Before the mode: a change of owner clears
    // the set-user-ID bit.
    if (exists && ::fchown(m_fd.get(), status.st_uid, status.st_gid) != 0 &&
        ::fchown(m_fd.get(), static_cast<uid_t>(-1), status.st_gid) != 0) {
        // Neither: the new file is the user's own, as any file the user writes anew.
    }
    const mode_t mode = exists ? (status.st_mode & 07777) : NewFileMode();
    if (::fchmod(m_fd.get(), mode) != 0) {
        throw CliError("cannot open the output " + m_name + ": " + SystemReason(errno));
    }
}

OutputFile::PendingFile::~PendingFile() {
    if (!m_path.empty()) {
        ::unlink(m_path.c_str());
        ForgetOnSignal();
    }
}

void OutputFile::PendingFile::Watch(std::string path) {
    m_path = std::move(path);
    RemoveOnSignal(m_path);
}

void OutputFile::PendingFile::Keep() {
    m_path.clear();
    ForgetOnSignal();
}

void OutputFile::WriteFailed(int error) const {
    // The writer's thread blocks signals, so a reader that went away is told here, as the
    // program's own write would have been: by SIGPIPE, unless that is ignored.
    if (struct sigaction action{}; error == EPIPE && ::sigaction(SIGPIPE, nullptr, &action) == 0 &&
                                   action.sa_handler != SIG_IGN) {
        ::raise(SIGPIPE);
    }
    throw CliError(FailureMessage(error));
}

std::string OutputFile::FailureMessage(int error) const {
    return IsDiskFull(error) ? DiskFullMessage(m_path)
                             : "cannot write " + m_name + ": " + SystemReason(error);
}

std::span<char> OutputFile::Room(std::size_t size) {
    if (size > kBufferRoom) {
        return {};
    }
    if (m_buffered >= kBufferSize || m_buffered + size > kBufferRoom) {
        Flush();
    }
    return {m_buffer + m_buffered, size};
}

void OutputFile::Wrote(std::size_t count) {
    m_buffered += count;
}

void OutputFile::Write(std::string_view bytes) {
    if (m_buffered + bytes.size() > kBufferSize) {
        Flush();
    }
    // A large piece goes out as it is, rather than copied into the buffer first.
    if (bytes.size() >= kBufferSize / 2) {
        WaitForWriter();
        if (const int error = WriteAll(fd(), bytes)) {
            WriteFailed(error);
        }
        return;
    }
    std::memcpy(m_buffer + m_buffered, bytes.data(), bytes.size());
    m_buffered += bytes.size();
}

void OutputFile::Flush() {
    if (m_buffered == 0) {
        return;
    }
    const std::span<const char> bytes(m_buffer, m_buffered);
    m_buffered = 0;
    // A small output is written here: a thread of its own would cost more than it saves.
    if (!m_writer && m_written < kWrittenBeforeThread) {
        m_written += bytes.size();
        if (const int error = WriteAll(fd(), bytes)) {
            WriteFailed(error);
        }
        return;
    }
    if (!m_writer) {
        m_writer = std::make_unique<BackgroundWriter>();
        m_buffers[1] = std::make_unique_for_overwrite<char[]>(kBufferRoom);
    }
    if (const int error = m_writer->Start(fd(), bytes)) {
        WriteFailed(error);
    }
    m_buffer = m_buffer == m_buffers[0].get() ? m_buffers[1].get() : m_buffers[0].get();
}

void OutputFile::WriteOut() {
    Flush();
    WaitForWriter();
}

void OutputFile::WaitForWriter() {
    if (m_writer) {
        if (const int error = m_writer->Finish()) {
            WriteFailed(error);
        }
    }
}

void OutputFile::Commit() {
    Flush();
    WaitForWriter();
    if (m_temporary.path().empty()) {
        return;
    }
    if (::fsync(m_fd.get()) != 0) {
        WriteFailed(errno);
    }
    if (::close(m_fd.release()) != 0) {
        WriteFailed(errno);
    }
    if (::rename(m_temporary.path().c_str(), m_target.c_str()) != 0) {
        throw CliError("cannot replace " + m_name + ": " + SystemReason(errno));
    }
    m_temporary.Keep();
    // The rename itself reaches the disk with the folder.
    const std::filesystem::path folder = std::filesystem::path(m_target).parent_path();
    const UniqueFd directory(
        ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (directory) {
        ::fsync(directory.get());
    }
}

}  // namespace akkharin::cli
