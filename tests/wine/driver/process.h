#pragma once

#include <windows.h>

#include <chrono>
#include <optional>
#include <string>

#include "unique_handle.h"

namespace akkharin::wine {

// Turns a path of the Linux side ("/x/y") into the name Wine gives it through drive Z: ("Z:\x\y").
// A path that already has a drive letter is returned unchanged.
std::string ToWindowsPath(const std::string& unixPath);

// A program we started. If it is still running when this object goes, it is killed, so that a
// failed test never leaves a window behind for the next one.
class Process {
  public:
    // Starts the program at exePath (a Windows path) with the given command line arguments.
    // Throws std::runtime_error naming the path and the system's error code if it cannot start.
    static Process Start(const std::string& exePath, const std::string& arguments = {});

    Process(Process&&) noexcept = default;
    Process& operator=(Process&&) noexcept = default;
    ~Process();

    DWORD Id() const { return m_processId; }
    DWORD MainThreadId() const { return m_threadId; }
    HANDLE Handle() const { return m_process.get(); }

    bool IsRunning() const;
    // The exit code once the process has ended, or nothing if it is still running after timeout.
    std::optional<DWORD> WaitForExit(std::chrono::milliseconds timeout) const;
    // Waits until the program sits in its message loop waiting for input.
    bool WaitUntilIdle(std::chrono::milliseconds timeout) const;
    void Kill();

  private:
    Process(UniqueHandle process, UniqueHandle thread, DWORD processId, DWORD threadId);

    UniqueHandle m_process;
    UniqueHandle m_thread;
    DWORD m_processId = 0;
    DWORD m_threadId = 0;
};

}  // namespace akkharin::wine
