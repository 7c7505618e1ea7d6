#include "ending_signals.h"

#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <vector>

#include "progress.h"

namespace akkharin::cli {

namespace {

char pendingTemporary[4096];
volatile std::sig_atomic_t havePendingTemporary = 0;
char pendingMessage[4096];
volatile std::sig_atomic_t pendingMessageSize = 0;
volatile std::sig_atomic_t deferring = 0;
volatile std::sig_atomic_t childGroup = 0;
volatile std::sig_atomic_t arrived = 0;

extern "C" void OnEndingSignal(int signal) {
    if (deferring) {
        if (childGroup > 0) {
            ::kill(-static_cast<pid_t>(childGroup), SIGKILL);
        }
        if (!arrived) {
            arrived = signal;
        }
        return;
    }
    if (havePendingTemporary) {
        ::unlink(pendingTemporary);
    }
    ClearProgressFromSignal();  // the shell's prompt comes next, on a clean line
    if (const std::sig_atomic_t size = pendingMessageSize; size > 0) {
        (void)!::write(STDERR_FILENO, pendingMessage, static_cast<std::size_t>(size));
    }
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

void CatchEndingSignals() {
    static const bool installed = [] {
        std::vector<int> signals = {SIGHUP,  SIGINT,  SIGQUIT, SIGTERM, SIGUSR1,
                                    SIGUSR2, SIGPIPE, SIGALRM, SIGABRT, SIGVTALRM,
                                    SIGPROF, SIGXCPU, SIGIO,   SIGPWR,  SIGSTKFLT};
        for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal) {
            signals.push_back(signal);
        }
        for (const int signal : signals) {
            struct sigaction old {};
            if (::sigaction(signal, nullptr, &old) != 0 || old.sa_handler == SIG_IGN) {
                continue;
            }
            struct sigaction action {};
            action.sa_handler = OnEndingSignal;
            sigemptyset(&action.sa_mask);
            ::sigaction(signal, &action, nullptr);
        }
        return true;
    }();
    (void)installed;
}

}  // namespace

void RemoveOnSignal(const std::string& temporary) {
    CatchEndingSignals();
    if (temporary.size() < sizeof pendingTemporary) {
        std::memcpy(pendingTemporary, temporary.c_str(), temporary.size() + 1);
        havePendingTemporary = 1;
    }
}

void ForgetOnSignal() {
    havePendingTemporary = 0;
}

void SayOnSignal(const std::string& message) {
    CatchEndingSignals();
    pendingMessageSize = 0;  // the handler never sees half of one
    const std::string line = "akkharin-convert: " + message + "\n";
    const std::size_t size = std::min(line.size(), sizeof pendingMessage);
    std::memcpy(pendingMessage, line.data(), size);
    pendingMessage[size - 1] = '\n';
    pendingMessageSize = static_cast<std::sig_atomic_t>(size);
}

void ForgetSayOnSignal() {
    pendingMessageSize = 0;
}

DeferredSignals::DeferredSignals() {
    CatchEndingSignals();
    deferring = 1;
}

DeferredSignals::~DeferredSignals() {
    deferring = 0;
    childGroup = 0;
}

void DeferredSignals::StopOnSignal(pid_t group) {
    childGroup = group;
    if (arrived) {
        ::kill(-group, SIGKILL);  // came before the group was known
    }
}

void DeferredSignals::ForgetGroup() {
    childGroup = 0;
}

bool SignalArrived() {
    return arrived != 0;
}

void EndBySignalIfOne() {
    if (arrived) {
        ClearProgressFromSignal();
        std::signal(arrived, SIG_DFL);
        std::raise(arrived);
    }
}

}  // namespace akkharin::cli
