#include "libreoffice.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <thread>
#include <vector>

#include "cli_error.h"
#include "ending_signals.h"
#include "progress.h"

extern char** environ;

namespace akkharin::cli {

namespace {

bool IsExecutable(const std::string& path) {
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode) &&
           ::access(path.c_str(), X_OK) == 0;
}

// -env:UserInstallation takes a URL.
std::string FileUrl(const std::string& path) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string url = "file://";
    for (const unsigned char c : path) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                           (c >= '0' && c <= '9') || c == '/' || c == '-' || c == '_' || c == '.' ||
                           c == '~';
        if (plain) {
            url += static_cast<char>(c);
        } else {
            url += '%';
            url += kHex[c >> 4];
            url += kHex[c & 15];
        }
    }
    return url;
}

// A spawned LibreOffice in a process group of its own, so that the programs it starts in turn are
// stopped with it; stopped on every way out that did not wait for it.
class OfficeProcess {
  public:
    OfficeProcess(const std::vector<std::string>& arguments, const std::string& log) {
        std::vector<char*> argv;
        for (const std::string& argument : arguments) {
            argv.push_back(const_cast<char*>(argument.c_str()));
        }
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawnattr_t attributes;
        posix_spawn_file_actions_init(&actions);
        posix_spawnattr_init(&attributes);
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0600);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        posix_spawnattr_setpgroup(&attributes, 0);
        // The child starts with the usual handling of signals, not with our handlers or what we
        // ignore.
        sigset_t all;
        sigfillset(&all);
        posix_spawnattr_setsigdefault(&attributes, &all);
        sigset_t none;
        sigemptyset(&none);
        posix_spawnattr_setsigmask(&attributes, &none);
        posix_spawnattr_setflags(
            &attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
        const int error =
            ::posix_spawnp(&m_pid, argv[0], &actions, &attributes, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        posix_spawnattr_destroy(&attributes);
        if (error != 0) {
            throw CliError("cannot start LibreOffice (" + arguments[0] +
                           "): " + SystemReason(error));
        }
        DeferredSignals::StopOnSignal(m_pid);
    }
    OfficeProcess(const OfficeProcess&) = delete;
    OfficeProcess& operator=(const OfficeProcess&) = delete;
    ~OfficeProcess() {
        ::kill(-m_pid, SIGKILL);  // whatever it left running
        if (!m_waited) {
            ::waitpid(m_pid, nullptr, 0);
        }
        DeferredSignals::ForgetGroup();
    }

    // Waits until it ends, the time is past or a signal came; false unless it ended.
    bool WaitUntil(std::chrono::steady_clock::time_point deadline) {
        while (!SignalArrived() && std::chrono::steady_clock::now() < deadline) {
            const pid_t done = ::waitpid(m_pid, nullptr, WNOHANG);
            if (done == m_pid || (done < 0 && errno != EINTR)) {
                m_waited = true;
                return true;
            }
            if (Progress* const progress = Progress::Current()) {
                progress->Tick();  // the time goes on while LibreOffice works
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }

  private:
    pid_t m_pid = -1;
    bool m_waited = false;
};

}  // namespace

std::optional<std::string> FindLibreOffice() {
    if (const char* named = std::getenv("AKKHARIN_SOFFICE"); named && *named) {
        return std::string(named);
    }
    const char* const path = std::getenv("PATH");
    std::string_view folders = path ? path : "/usr/local/bin:/usr/bin:/bin";
    while (true) {
        const std::size_t colon = folders.find(':');
        const std::string_view folder = folders.substr(0, colon);
        const std::string candidate = std::string(folder.empty() ? "." : folder) + "/soffice";
        if (IsExecutable(candidate)) {
            return candidate;
        }
        if (colon == std::string_view::npos) {
            return std::nullopt;
        }
        folders.remove_prefix(colon + 1);
    }
}

std::chrono::seconds LibreOfficeTimeLimit(std::size_t files) {
    if (const char* limit = std::getenv("AKKHARIN_SOFFICE_TIMEOUT"); limit && *limit) {
        char* end = nullptr;
        const long seconds = std::strtol(limit, &end, 10);
        if (*end == '\0' && seconds > 0) {
            return std::chrono::seconds(seconds);
        }
    }
    return std::chrono::seconds(60 + 10 * static_cast<long>(files));
}

void RunLibreOffice(const LibreOffice& office, std::span<const std::string> files,
                    std::string_view filter, const std::string& outdir, const std::string& what) {
    std::vector<std::string> arguments = {
        office.program, "-env:UserInstallation=" + FileUrl(office.profile),
        "--headless",   "--invisible",
        "--norestore",  "--nolockcheck",
        "--convert-to", std::string(filter),
        "--outdir",     outdir};
    arguments.insert(arguments.end(), files.begin(), files.end());
    OfficeProcess process(arguments, office.profile + ".log");
    if (process.WaitUntil(std::chrono::steady_clock::now() + office.timeLimit)) {
        return;
    }
    if (SignalArrived()) {
        throw CliError("stopped by a signal while LibreOffice converted " + what);
    }
    throw CliError("LibreOffice did not finish converting " + what + " within " +
                   std::to_string(office.timeLimit.count()) + " s, and was stopped");
}

}  // namespace akkharin::cli
