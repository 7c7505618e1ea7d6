#pragma once

#include <condition_variable>
#include <mutex>
#include <span>
#include <thread>

namespace akkharin::cli {

// Writes one buffer at a time to a descriptor on a thread of its own, so that the next buffer is
// converted while the system copies out the last: for a large text that copy costs as much as the
// conversion. Every signal is blocked on the thread, so that signals reach the program's own
// thread as they always have; a write to a pipe whose reader is gone then fails with EPIPE there.
class BackgroundWriter {
  public:
    BackgroundWriter();
    BackgroundWriter(const BackgroundWriter&) = delete;
    BackgroundWriter& operator=(const BackgroundWriter&) = delete;
    // Waits for the write under way, then ends the thread.
    ~BackgroundWriter();

    // Waits for the write before; if it failed, returns its errno and starts nothing. Otherwise
    // starts writing bytes, which must stay as they are until the next Start or Finish, and
    // returns 0.
    int Start(int fd, std::span<const char> bytes);
    // Waits for the write under way; its errno, or 0.
    int Finish();

  private:
    void Run();
    int WaitLocked(std::unique_lock<std::mutex>& lock);

    std::mutex m_mutex;
    std::condition_variable m_changed;
    int m_fd = -1;
    std::span<const char> m_bytes;
    bool m_busy = false;
    bool m_stopping = false;
    int m_error = 0;
    std::thread m_thread;  // last: it starts once the rest is ready
};

}  // namespace akkharin::cli
