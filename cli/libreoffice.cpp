#include "libreoffice.h"

#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <set>
#include <thread>
#include <vector>

#include "cli_error.h"
#include "ending_signals.h"
#include "input_file.h"
#include "posix/unique_fd.h"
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

// Our environment with every folder that LibreOffice writes in made one of ours: TMPDIR, and a
// home of its own, since it keeps settings and caches in the user's (~/.config, ~/.cache/dconf).
// Settings through GIO stay in its memory, and no session bus is met that would write them into
// the user's own files.
std::vector<std::string> EnvironmentFor(const LibreOffice& office) {
    const std::vector<std::string> ours = {
        "TMPDIR=" + office.temporary,
        "HOME=" + office.home,
        "XDG_CONFIG_HOME=" + office.home + "/.config",
        "XDG_CACHE_HOME=" + office.home + "/.cache",
        "XDG_DATA_HOME=" + office.home + "/.local/share",
        "XDG_STATE_HOME=" + office.home + "/.local/state",
        "XDG_RUNTIME_DIR=" + office.home,
        "GSETTINGS_BACKEND=memory",
    };
    const auto replaced = [&](std::string_view variable) {
        return variable.starts_with("DBUS_SESSION_BUS_ADDRESS=") ||
               std::ranges::any_of(ours, [&](const std::string& own) {
                   return variable.starts_with(own.substr(0, own.find('=') + 1));
               });
    };
    std::vector<std::string> variables;
    for (char** variable = environ; *variable != nullptr; ++variable) {
        if (!replaced(*variable)) {
            variables.emplace_back(*variable);
        }
    }
    variables.insert(variables.end(), ours.begin(), ours.end());
    return variables;
}

// LibreOffice's pipe for a second start to find the first: a socket that it binds in /tmp
// whatever TMPDIR says, named for the user and a hash of the profile, and leaves when it is
// stopped (and at times when it ends by itself).
std::string OfficePipePrefix() {
    return "OSL_PIPE_" + std::to_string(::geteuid()) + "_SingleOfficeIPC_";
}

// Our user's such pipes in /tmp.
std::set<std::string> OfficePipes() {
    std::set<std::string> pipes;
    const std::string prefix = OfficePipePrefix();
    std::error_code error;
    for (std::filesystem::directory_iterator entry("/tmp", error), end; !error && entry != end;
         entry.increment(error)) {
        const std::string name = entry->path().filename().string();
        struct stat status {};
        if (name.starts_with(prefix) && ::lstat(entry->path().c_str(), &status) == 0 &&
            S_ISSOCK(status.st_mode) && status.st_uid == ::geteuid()) {
            pipes.insert(entry->path().string());
        }
    }
    return pipes;
}

// Whether nobody listens on the socket at path any more.
bool IsDeadSocket(const std::string& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof address.sun_path) {
        return false;
    }
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    const UniqueFd socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (!socket) {
        return false;
    }
    const int connected =
        ::connect(socket.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address);
    return connected != 0 && errno == ECONNREFUSED;
}

// Removes the pipes that were not there before and that nobody listens on: ours, once our
// LibreOffice has ended. One of another LibreOffice that still runs is left alone.
void SweepOfficePipes(const std::set<std::string>& before) {
    for (const std::string& pipe : OfficePipes()) {
        if (!before.contains(pipe) && IsDeadSocket(pipe)) {
            ::unlink(pipe.c_str());
        }
    }
}

// Sweeps on every way out of a run, once every process of it has ended.
class PipeSweep {
  public:
    PipeSweep() : m_before(OfficePipes()) {}
    PipeSweep(const PipeSweep&) = delete;
    PipeSweep& operator=(const PipeSweep&) = delete;
    ~PipeSweep() { SweepOfficePipes(m_before); }
    const std::set<std::string>& before() const { return m_before; }

  private:
    std::set<std::string> m_before;
};

std::vector<char*> Pointers(std::vector<std::string>& strings) {
    std::vector<char*> pointers;
    for (std::string& string : strings) {
        pointers.push_back(string.data());
    }
    pointers.push_back(nullptr);
    return pointers;
}

// A child of ours that outlives this program only to clean up after it. Killed outright (SIGKILL,
// the out-of-memory killer), this program can neither stop LibreOffice nor remove its folder:
// when the pipe to the watchdog closes without the word that all is in hand, the watchdog ends
// LibreOffice's process group and removes the folder.
class Watchdog {
  public:
    Watchdog(pid_t group, const std::string& folder, const std::set<std::string>& pipes) {
        int ends[2];
        if (::pipe2(ends, O_CLOEXEC) != 0) {
            throw CliError("cannot watch LibreOffice: " + SystemReason(errno));
        }
        // Made while this program runs on one thread: no lock of the allocator's is held.
        const pid_t pid = ::fork();
        if (pid < 0) {
            const int error = errno;
            ::close(ends[0]);
            ::close(ends[1]);
            throw CliError("cannot watch LibreOffice: " + SystemReason(error));
        }
        if (pid == 0) {
            Watch(ends[0], group, folder, pipes);
        }
        ::close(ends[0]);
        m_pid = pid;
        m_pipe = ends[1];
    }
    Watchdog(const Watchdog&) = delete;
    Watchdog& operator=(const Watchdog&) = delete;
    ~Watchdog() {
        const char allIsInHand = 1;
        [[maybe_unused]] const ssize_t written = ::write(m_pipe, &allIsInHand, 1);
        ::close(m_pipe);
        while (::waitpid(m_pid, nullptr, 0) < 0 && errno == EINTR) {
        }
    }

  private:
    [[noreturn]] static void Watch(int pipe, pid_t group, const std::string& folder,
                                   const std::set<std::string>& pipes) {
        // Out of the terminal's process group, so that a Ctrl-C is this program's to handle; and
        // holding none of its files, so that no reader of its output waits for us.
        ::setpgid(0, 0);
        for (const int signal : {SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGPIPE}) {
            ::signal(signal, SIG_IGN);
        }
        const int null = ::open("/dev/null", O_RDWR);
        for (int fd = 0; fd < 3; ++fd) {
            ::dup2(null, fd);
        }
        ::close_range(3, static_cast<unsigned>(pipe) - 1, 0);
        ::close_range(static_cast<unsigned>(pipe) + 1, ~0U, 0);
        char word = 0;
        ssize_t n = 0;
        do {
            n = ::read(pipe, &word, 1);
        } while (n < 0 && errno == EINTR);
        if (n == 1) {
            ::_exit(0);
        }
        ::kill(-group, SIGKILL);
        for (int tries = 0; tries < 300 && ::kill(-group, 0) == 0; ++tries) {
            ::usleep(10'000);  // until the last of them has let go of the folder
        }
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
        SweepOfficePipes(pipes);
        ::_exit(0);
    }

    pid_t m_pid = -1;
    int m_pipe = -1;
};

// In a child between fork and exec, so system calls only: writes text to a file of /proc.
bool WriteWhole(const char* path, const std::string& text) {
    const int fd = ::open(path, O_WRONLY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    const bool written = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    ::close(fd);
    return written;
}

// Also in the child: shows view.folder at view.at to this process and those it starts, in a mount
// namespace of their own, which a user namespace makes possible without being root.
bool Show(const FolderView& view, const std::string& uidMap, const std::string& gidMap) {
    if (::geteuid() == 0) {
        if (::unshare(CLONE_NEWNS) != 0) {
            return false;
        }
    } else if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0 ||
               !WriteWhole("/proc/self/setgroups", "deny") ||
               !WriteWhole("/proc/self/uid_map", uidMap) ||
               !WriteWhole("/proc/self/gid_map", gidMap)) {
        return false;
    }
    return ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
           ::mount(view.folder.c_str(), view.at.c_str(), nullptr, MS_BIND, nullptr) == 0;
}

// Whether folder views were found to work here; they are not tried again once one failed.
bool viewsFail = false;

// What the child tells through its pipe before it would exec: nothing when exec succeeded.
constexpr char kViewFailed = 'v';
constexpr char kExecFailed = 'e';

// A started LibreOffice in a process group of its own, so that the programs it starts in turn are
// stopped with it; stopped on every way out that did not wait for it, and every one of them
// waited for before this program goes on.
class OfficeProcess {
  public:
    OfficeProcess(const std::vector<std::string>& arguments, const LibreOffice& office,
                  const std::string& log, const FolderView* view,
                  const std::set<std::string>& pipes)
        : m_pipes(pipes) {
        // The programs that LibreOffice's launcher leaves behind when it ends become our
        // children, so that they can be waited for.
        ::prctl(PR_SET_CHILD_SUBREAPER, 1);
        if (view != nullptr && !viewsFail) {
            if (Start(ThroughView(arguments, *view), office, log, view)) {
                return;
            }
            viewsFail = true;
        }
        Start(arguments, office, log, nullptr);
    }
    OfficeProcess(const OfficeProcess&) = delete;
    OfficeProcess& operator=(const OfficeProcess&) = delete;
    ~OfficeProcess() {
        if (m_pid > 0) {
            EndAll();
        }
    }

    // Waits until it ends, the time is past or a signal came; false unless it ended.
    bool WaitUntil(std::chrono::steady_clock::time_point deadline) {
        while (!SignalArrived() && std::chrono::steady_clock::now() < deadline) {
            const pid_t done = ::waitpid(m_pid, &m_status, WNOHANG);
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

    // How it ended, once WaitUntil has seen it end: empty when it ended well, else its exit status
    // or the signal that ended it.
    std::string Failure() const {
        if (WIFEXITED(m_status) && WEXITSTATUS(m_status) != 0) {
            return "exit status " + std::to_string(WEXITSTATUS(m_status));
        }
        if (WIFSIGNALED(m_status)) {
            return "signal " + std::to_string(WTERMSIG(m_status)) + " (" +
                   ::strsignal(WTERMSIG(m_status)) + ")";
        }
        return {};
    }

  private:
    // The arguments with every path in view.folder named as it is seen, at view.at.
    static std::vector<std::string> ThroughView(const std::vector<std::string>& arguments,
                                                const FolderView& view) {
        std::vector<std::string> seen = arguments;
        for (std::string& argument : seen) {
            if (argument == view.folder) {
                argument = view.at;
            } else if (argument.starts_with(view.folder + "/")) {
                argument = view.at + argument.substr(view.folder.size());
            }
        }
        return seen;
    }

    // Starts LibreOffice; false when the view could not be made (nothing is left running then).
    bool Start(const std::vector<std::string>& arguments, const LibreOffice& office,
               const std::string& log, const FolderView* view) {
        // Everything the child needs is made before it is forked: after the fork it makes system
        // calls only.
        std::vector<std::string> argumentCopies = arguments;
        std::vector<std::string> environment = EnvironmentFor(office);
        std::vector<char*> argv = Pointers(argumentCopies);
        std::vector<char*> envp = Pointers(environment);
        const std::string uidMap =
            std::to_string(::geteuid()) + " " + std::to_string(::geteuid()) + " 1\n";
        const std::string gidMap =
            std::to_string(::getegid()) + " " + std::to_string(::getegid()) + " 1\n";
        int report[2];
        if (::pipe2(report, O_CLOEXEC) != 0) {
            throw CliError("cannot start LibreOffice (" + ShownName(arguments[0]) +
                           "): " + SystemReason(errno));
        }
        UniqueFd reading(report[0]);
        UniqueFd writing(report[1]);
        const pid_t pid = ::fork();
        if (pid < 0) {
            throw CliError("cannot start LibreOffice (" + ShownName(arguments[0]) +
                           "): " + SystemReason(errno));
        }
        if (pid == 0) {
            ::setpgid(0, 0);
            // The usual handling of signals, not our handlers or what we ignore.
            struct sigaction usual {};
            usual.sa_handler = SIG_DFL;
            for (int signal = 1; signal < NSIG; ++signal) {
                ::sigaction(signal, &usual, nullptr);
            }
            sigset_t none;
            sigemptyset(&none);
            ::sigprocmask(SIG_SETMASK, &none, nullptr);
            const int input = ::open("/dev/null", O_RDONLY);
            const int output = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            if (input < 0 || output < 0 || ::dup2(input, 0) < 0 || ::dup2(output, 1) < 0 ||
                ::dup2(output, 2) < 0) {
                const char failed[] = {kExecFailed, static_cast<char>(errno)};
                [[maybe_unused]] const ssize_t told = ::write(writing.get(), failed, 2);
                ::_exit(127);
            }
            if (view != nullptr && !Show(*view, uidMap, gidMap)) {
                const char failed[] = {kViewFailed, 0};
                [[maybe_unused]] const ssize_t told = ::write(writing.get(), failed, 2);
                ::_exit(127);
            }
            ::execvpe(argv[0], argv.data(), envp.data());
            const char failed[] = {kExecFailed, static_cast<char>(errno)};
            [[maybe_unused]] const ssize_t told = ::write(writing.get(), failed, 2);
            ::_exit(127);
        }
        ::setpgid(pid, pid);  // as the child does, whichever comes first
        m_pid = pid;
        m_waited = false;
        DeferredSignals::StopOnSignal(m_pid);
        writing.reset();
        char told[2] = {};
        ssize_t n = 0;
        do {
            n = ::read(reading.get(), told, sizeof told);
        } while (n < 0 && errno == EINTR);
        if (n > 0) {
            EndAll();
            if (told[0] == kViewFailed) {
                return false;
            }
            throw CliError("cannot start LibreOffice (" + ShownName(arguments[0]) +
                           "): " + SystemReason(static_cast<unsigned char>(told[1])));
        }
        try {
            m_watchdog.emplace(m_pid, office.folder, m_pipes);
        } catch (const CliError&) {
            EndAll();
            throw;
        }
        return true;
    }

    void EndAll() {
        ::kill(-m_pid, SIGKILL);  // whatever it left running
        // The watchdog goes while the group's number cannot yet be another's: its leader is not
        // waited for, or the group is gone.
        m_watchdog.reset();
        if (!m_waited) {
            while (::waitpid(m_pid, nullptr, 0) < 0 && errno == EINTR) {
            }
        }
        while (::waitpid(-m_pid, nullptr, 0) > 0 || errno == EINTR) {
        }
        DeferredSignals::ForgetGroup();
        m_waited = true;
    }

    pid_t m_pid = -1;
    bool m_waited = false;
    int m_status = 0;
    const std::set<std::string>& m_pipes;  // before it started, for the watchdog's sweep
    std::optional<Watchdog> m_watchdog;
};

std::string ReadLog(const std::string& log) {
    std::string text;
    try {
        InputFile input(log);
        std::vector<char> buffer(64 << 10);
        while (const std::size_t n = input.Read(buffer)) {
            text.append(buffer.data(), std::min<std::size_t>(n, (1 << 20) - text.size()));
            if (text.size() == (1 << 20)) {
                break;  // what it says that matters is said early
            }
        }
    } catch (const CliError&) {
        // no log: nothing said
    }
    return text;
}

// The last lines that LibreOffice printed, for a message when it failed: what a launcher that
// cannot start says comes last.
std::string LastLines(const std::string& log) {
    std::vector<std::string> lines;
    for (const std::string_view line : SaidLines(log)) {
        lines.push_back(ShownName(line.substr(0, 300)));
    }
    constexpr std::size_t kShown = 3;
    std::string last;
    for (std::size_t i = lines.size() > kShown ? lines.size() - kShown : 0; i < lines.size(); ++i) {
        last += (last.empty() ? "" : " / ") + lines[i];
    }
    return last;
}

// AKKHARIN_SOFFICE_TIMEOUT's seconds; nothing when it is unset or not a number of them.
constexpr long kLongestRun = 24 * 60 * 60;

std::optional<long> TimeoutSeconds(std::string_view value) {
    if (value.empty() || value.size() > 5 ||
        !std::ranges::all_of(value, [](char c) { return c >= '0' && c <= '9'; })) {
        return std::nullopt;
    }
    const long seconds = std::stol(std::string(value));
    if (seconds < 1 || seconds > kLongestRun) {
        return std::nullopt;
    }
    return seconds;
}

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

std::string LibreOfficeTimeoutProblem() {
    const char* const value = std::getenv("AKKHARIN_SOFFICE_TIMEOUT");
    if (value == nullptr || *value == '\0' || TimeoutSeconds(value)) {
        return {};
    }
    return "AKKHARIN_SOFFICE_TIMEOUT must be a whole number of seconds from 1 to " +
           std::to_string(kLongestRun) + ", not '" + value + "'";
}

std::chrono::seconds LibreOfficeTimeLimit(std::size_t files) {
    if (const char* value = std::getenv("AKKHARIN_SOFFICE_TIMEOUT"); value && *value) {
        if (const std::optional<long> seconds = TimeoutSeconds(value)) {
            return std::chrono::seconds(*seconds);
        }
    }
    return std::chrono::seconds(60 + 10 * static_cast<long>(files));
}

std::string RunLibreOffice(const LibreOffice& office, std::span<const std::string> files,
                           std::string_view filter, const std::string& outdir,
                           const std::string& what, const FolderView* view) {
    std::vector<std::string> arguments = {
        office.program, "-env:UserInstallation=" + FileUrl(office.profile),
        "--headless",   "--invisible",
        "--norestore",  "--nolockcheck",
        "--convert-to", std::string(filter),
        "--outdir",     outdir};
    arguments.insert(arguments.end(), files.begin(), files.end());
    const std::string log = office.profile + ".log";
    const std::chrono::seconds limit = LibreOfficeTimeLimit(files.size());
    {
        const PipeSweep sweep;
        OfficeProcess process(arguments, office, log, view, sweep.before());
        if (process.WaitUntil(std::chrono::steady_clock::now() + limit)) {
            std::string said = ReadLog(log);
            // LibreOffice ends well when it could not read a file; an end of any other kind is
            // its own failure (a library missing, a launcher that cannot start it).
            if (const std::string failure = process.Failure(); !failure.empty()) {
                const std::string last = LastLines(said);
                throw LibreOfficeFailed(
                    "LibreOffice (" + ShownName(office.program) + ") failed while converting " +
                        what + ": it ended with " + failure +
                        (last.empty() ? " and said nothing" : "; it said: " + last),
                    std::move(said));
            }
            return said;
        }
    }
    if (SignalArrived()) {
        throw CliError("stopped by a signal while LibreOffice converted " + what);
    }
    throw CliError("LibreOffice did not finish converting " + what + " within " +
                   std::to_string(limit.count()) + " s, and was stopped");
}

std::vector<std::string_view> SaidLines(std::string_view said) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    while (start < said.size()) {
        std::size_t end = said.find('\n', start);
        end = end == std::string_view::npos ? said.size() : end;
        std::string_view line = said.substr(start, end - start);
        while (!line.empty() && (line.back() == ' ' || line.back() == '\r')) {
            line.remove_suffix(1);
        }
        if (!line.empty()) {
            lines.push_back(line);
        }
        start = end + 1;
    }
    return lines;
}

}  // namespace akkharin::cli
