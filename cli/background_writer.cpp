#include "background_writer.h"

#include <signal.h>

#include "posix/posix_io.h"

namespace akkharin::cli {

namespace {

// Blocks every signal on this thread while it lives, so that a thread started meanwhile has them
// all blocked.
class AllSignalsBlocked {
  public:
    AllSignalsBlocked() {
        sigset_t all;
        sigfillset(&all);
        pthread_sigmask(SIG_SETMASK, &all, &m_before);
    }
    AllSignalsBlocked(const AllSignalsBlocked&) = delete;
    AllSignalsBlocked& operator=(const AllSignalsBlocked&) = delete;
    ~AllSignalsBlocked() { pthread_sigmask(SIG_SETMASK, &m_before, nullptr); }

  private:
    sigset_t m_before;
};

std::thread Started(BackgroundWriter* writer, void (BackgroundWriter::*run)()) {
    const AllSignalsBlocked blocked;
    return std::thread(run, writer);
}

}  // namespace

BackgroundWriter::BackgroundWriter() : m_thread(Started(this, &BackgroundWriter::Run)) {}

BackgroundWriter::~BackgroundWriter() {
    {
        std::unique_lock lock(m_mutex);
        WaitLocked(lock);
        m_stopping = true;
    }
    m_changed.notify_all();
    m_thread.join();
}

int BackgroundWriter::WaitLocked(std::unique_lock<std::mutex>& lock) {
    m_changed.wait(lock, [this] { return !m_busy; });
    return m_error;
}

int BackgroundWriter::Start(int fd, std::span<const char> bytes) {
    {
        std::unique_lock lock(m_mutex);
        if (const int error = WaitLocked(lock)) {
            return error;
        }
        m_fd = fd;
        m_bytes = bytes;
        m_busy = true;
    }
    m_changed.notify_all();
    return 0;
}

int BackgroundWriter::Finish() {
    std::unique_lock lock(m_mutex);
    return WaitLocked(lock);
}

void BackgroundWriter::Run() {
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_changed.wait(lock, [this] { return m_busy || m_stopping; });
        if (!m_busy) {
            return;
        }
        const int fd = m_fd;
        const std::span<const char> bytes = m_bytes;
        lock.unlock();
        const int error = WriteAll(fd, bytes);
        lock.lock();
        m_error = error;
        m_busy = false;
        m_changed.notify_all();
    }
}

}  // namespace akkharin::cli
