#include "progress.h"

#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <string_view>

namespace akkharin::cli {

namespace {

using namespace std::chrono_literals;

constexpr auto kQuietStart = 1s;      // a run shorter than this shows nothing
constexpr auto kRedrawEvery = 250ms;  // a few times a second: readable, and nearly free
constexpr std::size_t kWidestLine = 200;

Progress* current = nullptr;
// How wide the line on the terminal is, for the signal handler that takes it off; 0 for none.
volatile std::sig_atomic_t lineUpWidth = 0;

// The line is cleared by spaces over it rather than an erase sequence, which every terminal
// and terminal emulator shows alike.
constexpr std::array<char, kWidestLine> kSpaces = [] {
    std::array<char, kWidestLine> spaces{};
    spaces.fill(' ');
    return spaces;
}();

// All of bytes to standard error; false when the terminal will not take them.
bool WriteAll(std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(STDERR_FILENO, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// Whether writing to the terminal is ours to do: a job that the shell has put in the background
// must not draw on it (with `stty tostop` the write would stop the program). A terminal that is
// not the controlling one has no foreground to ask about.
bool MayWriteToTerminal() {
    const pid_t foreground = ::tcgetpgrp(STDERR_FILENO);
    return foreground < 0 || foreground == ::getpgrp();
}

std::size_t TerminalWidth() {
    struct winsize size {};
    if (::ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) {
        return size.ws_col;
    }
    return 80;
}

// "512 B", "12 KB", "5.3 MB", "1.0 GB": decimal units, as dd and the disks' makers count, three
// figures at most.
std::string SizeText(double bytes) {
    static constexpr const char* kUnits[] = {"B", "KB", "MB", "GB", "TB", "PB"};
    std::size_t unit = 0;
    while (unit + 1 < std::size(kUnits) && bytes >= 999.5) {
        bytes /= 1000;
        ++unit;
    }
    char text[32];
    if (unit > 0 && bytes < 9.95) {
        std::snprintf(text, sizeof text, "%.1f %s", bytes, kUnits[unit]);
    } else {
        std::snprintf(text, sizeof text, "%.0f %s", bytes, kUnits[unit]);
    }
    return text;
}

// "4 s", "3 min 12 s", "2 h 5 min".
std::string DurationText(double seconds) {
    const auto whole = static_cast<std::uint64_t>(seconds + 0.5);
    char text[48];
    if (whole < 60) {
        std::snprintf(text, sizeof text, "%llu s", static_cast<unsigned long long>(whole));
    } else if (whole < 3600) {
        std::snprintf(text, sizeof text, "%llu min %llu s",
                      static_cast<unsigned long long>(whole / 60),
                      static_cast<unsigned long long>(whole % 60));
    } else {
        std::snprintf(text, sizeof text, "%llu h %llu min",
                      static_cast<unsigned long long>(whole / 3600),
                      static_cast<unsigned long long>(whole / 60 % 60));
    }
    return text;
}

}  // namespace

Progress::Progress(bool shown, std::size_t files, std::optional<std::uint64_t> totalBytes)
    : m_shown(shown),
      m_files(files),
      m_totalBytes(totalBytes),
      m_start(Clock::now()),
      m_nextDraw(m_start + kQuietStart) {
    current = this;
}

Progress::~Progress() {
    Clear();
    current = nullptr;
}

void Progress::FileDone(std::optional<std::uint64_t> size) {
    ++m_filesDone;
    if (size) {
        m_done = std::max(m_done, m_doneBeforeFile + *size);
    }
    m_doneBeforeFile = m_done;
    // After the last file the line only comes off: drawn again, at its end, it would come back
    // after the message of a file that failed.
    if (m_filesDone < m_files) {
        Tick();
    }
}

void Progress::Clear() {
    if (m_drawnWidth == 0) {
        return;
    }
    const std::size_t width = m_drawnWidth;
    m_drawnWidth = 0;
    if (MayWriteToTerminal()) {
        const std::string clearing = "\r" + std::string(kSpaces.data(), width) + "\r";
        WriteAll(clearing);
    }
    lineUpWidth = 0;
}

Progress* Progress::Current() {
    return current;
}

void Progress::Draw() {
    const Clock::time_point now = Clock::now();
    m_nextDraw = now + kRedrawEvery;
    if (!MayWriteToTerminal()) {
        return;
    }
    std::string line = ProgressText({m_files, m_filesDone, m_done, m_totalBytes,
                                     std::chrono::duration<double>(now - m_start).count()});
    line.resize(std::min({line.size(), TerminalWidth() - 1, kWidestLine}));
    const std::size_t width = line.size();
    std::string bytes = "\r" + line;
    if (width < m_drawnWidth) {
        bytes.append(m_drawnWidth - width, ' ');  // what is left of a longer line before
    }
    lineUpWidth = static_cast<std::sig_atomic_t>(std::max(width, m_drawnWidth));
    if (!WriteAll(bytes)) {
        m_shown = false;  // the terminal is gone, or will not take it: no more lines
        m_drawnWidth = 0;
        lineUpWidth = 0;
        return;
    }
    m_drawnWidth = std::max(width, m_drawnWidth);
    lineUpWidth = static_cast<std::sig_atomic_t>(m_drawnWidth);
}

std::string ProgressText(const ProgressFigures& figures) {
    const std::uint64_t done = figures.bytesDone;
    const std::optional<std::uint64_t> total = figures.totalBytes;
    std::string line = "  ";
    if (figures.files > 1) {
        line += std::to_string(figures.filesDone) + " of " + std::to_string(figures.files) +
                " files, " + SizeText(static_cast<double>(done));
    } else {
        line += SizeText(static_cast<double>(done));
        if (total) {
            const std::uint64_t percent =
                *total == 0 ? 100 : std::min<std::uint64_t>(100, done * 100 / *total);
            line += " of " + SizeText(static_cast<double>(*total)) + " (" +
                    std::to_string(percent) + "%)";
        }
    }
    if (done > 0 && figures.seconds > 0) {
        const double rate = static_cast<double>(done) / figures.seconds;
        line += ", " + SizeText(rate) + "/s";
        if (total) {
            const std::uint64_t left = *total > done ? *total - done : 0;
            line += ", " + DurationText(static_cast<double>(left) / rate) + " left";
        }
    }
    return line;
}

bool ShowsProgress(bool quiet, bool inputIsStandardInput, bool outputIsStandardOutput) {
    return !quiet && ::isatty(STDERR_FILENO) == 1 &&
           !(inputIsStandardInput && ::isatty(STDIN_FILENO) == 1) &&
           !(outputIsStandardOutput && ::isatty(STDOUT_FILENO) == 1);
}

std::optional<std::uint64_t> InputSize(const std::string& path) {
    struct stat status {};
    if (path == "-") {
        if (::fstat(STDIN_FILENO, &status) != 0 || !S_ISREG(status.st_mode)) {
            return std::nullopt;
        }
        const off_t offset = ::lseek(STDIN_FILENO, 0, SEEK_CUR);
        return static_cast<std::uint64_t>(
            std::max<off_t>(0, status.st_size - std::max<off_t>(0, offset)));
    }
    if (::stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) {
        return std::nullopt;
    }
    return static_cast<std::uint64_t>(status.st_size);
}

void ClearProgressFromSignal() {
    const std::sig_atomic_t width = lineUpWidth;
    if (width <= 0 || !MayWriteToTerminal()) {
        return;
    }
    lineUpWidth = 0;
    // Each of these is async-signal-safe; a short write to a terminal is as good as none here.
    (void)!::write(STDERR_FILENO, "\r", 1);
    (void)!::write(STDERR_FILENO, kSpaces.data(), static_cast<std::size_t>(width));
    (void)!::write(STDERR_FILENO, "\r", 1);
}

}  // namespace akkharin::cli
