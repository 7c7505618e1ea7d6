#pragma once

#include <sys/types.h>

#include <string>

namespace akkharin::cli {

// What happens to the program's leftovers when a signal ends it: every signal whose default action
// ends the process and that can be caught, but the program's own faults (SIGSEGV and the like),
// after which nothing it holds can be trusted. A signal ignored when the program started (nohup)
// stays ignored.

// The new output file being written, removed by the handler before the signal ends the program.
// One at a time; Forget when it has taken the output's place or is gone.
void RemoveOnSignal(const std::string& temporary);
void ForgetOnSignal();

// What the handler says on standard error, as a line of its own, before a signal ends the program
// ("stopped by a signal while converting ..."): the files of a batch not converted. Said instead
// of the last one; Forget when the batch has ended.
void SayOnSignal(const std::string& message);
void ForgetSayOnSignal();

// While one is alive, a signal does not end the program where it stands: the handler stops the
// child process group it is told of and records the signal, and the program unwinds from the next
// SignalArrived() check, so that what only ordinary code can remove (a folder of a helper
// program's files) is removed on the way out. The program then ends by the same signal
// (EndBySignalIfOne) as it would have.
class DeferredSignals {
  public:
    DeferredSignals();
    DeferredSignals(const DeferredSignals&) = delete;
    DeferredSignals& operator=(const DeferredSignals&) = delete;
    ~DeferredSignals();

    // The process group that the handler kills: a helper program that was started by us.
    static void StopOnSignal(pid_t group);
    static void ForgetGroup();
};

// Whether a signal came while signals were deferred.
bool SignalArrived();
// Ends the program by that signal, once everything is cleaned up; returns if none came.
void EndBySignalIfOne();

}  // namespace akkharin::cli
