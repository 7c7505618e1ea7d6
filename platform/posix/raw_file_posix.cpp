#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <mutex>
#include <system_error>
#include <utility>

#include "file_error.h"
#include "held_files.h"
#include "posix/unique_fd.h"
#include "posix_io.h"
#include "raw_file.h"

namespace akkharin {

namespace {

// POSIX has no share modes. The exclusive hold is an flock on the open file description, which
// also keeps out a second open inside this process. Because flock is only advisory, every file
// this process holds is also listed here by identity, so that the output can never be the input
// under another name (hard link, symlink, "dir/../file"), whatever the file system does with locks.
using Identity = std::pair<dev_t, ino_t>;
using Held = HeldFiles<Identity>;

class PosixFile final : public RawFile {
  public:
    PosixFile(UniqueFd fd, Identity id) : m_fd(std::move(fd)), m_id(id) {}
    PosixFile(const PosixFile&) = delete;
    PosixFile& operator=(const PosixFile&) = delete;
    ~PosixFile() override {
        if (m_fd.valid()) {
            Close();
        }
    }

    int fd() const { return m_fd.get(); }

    std::ptrdiff_t Read(std::span<char> buffer) override { return ReadSome(m_fd.get(), buffer); }

    bool Write(std::span<const char> bytes) override { return WriteAll(m_fd.get(), bytes) == 0; }

    // ftruncate leaves the offset where it was; writing on from there would leave a hole of NULs.
    bool Truncate() override {
        return ::ftruncate(m_fd.get(), 0) == 0 && ::lseek(m_fd.get(), 0, SEEK_SET) == 0;
    }

    // Called once the file is on the list of held files, which Close then takes it off again.
    void MarkHeld() { m_held = true; }

    bool Close() override {
        if (std::exchange(m_held, false)) {
            Held::Instance().Remove(m_id);
        }
        // Linux releases the descriptor even when close reports EINTR, so it is never retried.
        return ::close(m_fd.release()) == 0;
    }

  private:
    UniqueFd m_fd;
    Identity m_id;
    bool m_held = false;
};

// Character devices such as /dev/full may not take a lock, and some network file systems cannot
// lock at all. A file that cannot be locked is still used: the list of held files keeps its own
// guard, and the only thing lost is the advisory hold against other programs.
bool LockIsUnsupported(int error) {
    return error == EOPNOTSUPP || error == ENOLCK || error == EINVAL || error == ENOSYS;
}

// Opened without waiting: a named pipe with nobody at its other end would otherwise hang the
// open. Once open, reads and writes wait as usual.
UniqueFd OpenWithoutWaiting(const std::string& path, int flags) {
    UniqueFd fd(::open(path.c_str(), flags | O_NONBLOCK | O_CLOEXEC, 0666));
    if (fd.valid()) {
        const int status = ::fcntl(fd.get(), F_GETFL);
        if (status == -1 || ::fcntl(fd.get(), F_SETFL, status & ~O_NONBLOCK) == -1) {
            return UniqueFd(-1);
        }
    }
    return fd;
}

OpenedFile HoldOpened(UniqueFd fd) {
    if (!fd.valid()) {
        return {nullptr, SystemReason(errno)};
    }
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0) {
        return {nullptr, SystemReason(errno)};
    }
    if (S_ISDIR(info.st_mode)) {
        return {nullptr, SystemReason(EISDIR)};
    }
    const Identity id{info.st_dev, info.st_ino};
    // Made before the lock is taken: on a refusal it is destroyed after the lock is released.
    auto file = std::make_unique<PosixFile>(std::move(fd), id);
    Held& held = Held::Instance();
    std::lock_guard lock(held.mutex());
    if (held.Contains(id)) {
        return {nullptr, SystemReason(EBUSY)};
    }
    if (::flock(file->fd(), LOCK_EX | LOCK_NB) != 0 && !LockIsUnsupported(errno)) {
        return {nullptr, SystemReason(errno)};
    }
    held.Add(id);
    file->MarkHeld();
    return {std::move(file), {}};
}

}  // namespace

OpenedFile OpenFileForReading(const std::string& path) {
    return HoldOpened(OpenWithoutWaiting(path, O_RDONLY));
}

// No O_TRUNC: if this turns out to be a file already held, it must come away untouched.
OpenedFile OpenFileForWriting(const std::string& path) {
    return HoldOpened(OpenWithoutWaiting(path, O_WRONLY | O_CREAT));
}

std::string AbsolutePath(const std::string& path) {
    std::filesystem::path result(path);
    if (result.is_relative()) {
        std::error_code error;
        const std::filesystem::path current = std::filesystem::current_path(error);
        if (!error) {
            result = current / result;
        }
    }
    return result.lexically_normal().string();
}

}  // namespace akkharin
