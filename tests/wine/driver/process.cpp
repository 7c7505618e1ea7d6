/*
 * Starts a program and keeps its process and thread handles until the object goes. Start either
 * returns a Process that owns a running program or throws, so the other methods can rely on a
 * handle. They ask the system through that handle each time and keep no state of their own.
 */
#include "process.h"

#include <stdexcept>
#include <utility>
#include <vector>

namespace akkharin::wine {

// Expects an absolute path: "/x/y" becomes "Z:\x\y", but "x/y" would become "Z:x\y", without a
// root.
std::string ToWindowsPath(const std::string& unixPath) {
    if (unixPath.size() >= 2 && unixPath[1] == ':') {
        return unixPath;
    }
    std::string windowsPath = "Z:";
    for (char c : unixPath) {
        windowsPath += c == '/' ? '\\' : c;
    }
    return windowsPath;
}

Process Process::Start(const std::string& exePath, const std::string& arguments) {
    // The quotes keep a path with spaces together as the first argument.
    std::string commandLine = "\"" + exePath + "\"";
    if (!arguments.empty()) {
        commandLine += " " + arguments;
    }
    // CreateProcessA may write into the command line, so it gets a buffer of its own.
    std::vector<char> buffer(commandLine.begin(), commandLine.end());
    buffer.push_back('\0');

    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info{};
    if (!CreateProcessA(exePath.c_str(), buffer.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        nullptr, &startup, &info)) {
        throw std::runtime_error("cannot start " + exePath + ": error " +
                                 std::to_string(GetLastError()));
    }
    return Process(UniqueHandle(info.hProcess), UniqueHandle(info.hThread), info.dwProcessId,
                   info.dwThreadId);
}

Process::Process(UniqueHandle process, UniqueHandle thread, DWORD processId, DWORD threadId)
    : m_process(std::move(process)),
      m_thread(std::move(thread)),
      m_processId(processId),
      m_threadId(threadId) {}

Process::~Process() {
    if (m_process && IsRunning()) {
        Kill();
    }
}

bool Process::IsRunning() const {
    // A zero timeout only asks; the process handle is signalled once the program has ended.
    return WaitForSingleObject(m_process.get(), 0) == WAIT_TIMEOUT;
}

std::optional<DWORD> Process::WaitForExit(std::chrono::milliseconds timeout) const {
    if (WaitForSingleObject(m_process.get(), static_cast<DWORD>(timeout.count())) !=
        WAIT_OBJECT_0) {
        return std::nullopt;
    }
    DWORD exitCode = 0;
    // Read only after the wait succeeded, since a running process would report STILL_ACTIVE as its
    // code.
    GetExitCodeProcess(m_process.get(), &exitCode);
    return exitCode;
}

bool Process::WaitUntilIdle(std::chrono::milliseconds timeout) const {
    // A timeout and a failed wait both give false.
    return WaitForInputIdle(m_process.get(), static_cast<DWORD>(timeout.count())) == 0;
}

void Process::Kill() {
    TerminateProcess(m_process.get(), 1);
    // Termination is asynchronous, so wait up to five seconds for the process to be gone.
    WaitForSingleObject(m_process.get(), 5000);
}

}  // namespace akkharin::wine
