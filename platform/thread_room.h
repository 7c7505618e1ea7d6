#pragma once

// What threads cost where the address space is limited (`ulimit -v`, RLIMIT_AS): each reserves
// its stack, and glibc's malloc gives each thread that allocates an arena of its own, reserved
// whole whatever is used of it. Under such a limit the threads have to be counted against it.

#include <algorithm>
#include <cstddef>
#include <exception>

#if defined(__linux__) && !defined(__EMSCRIPTEN__)
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#endif

// A thread-local of our own in its thread's static block, given when the thread is made: in a
// module loaded later (Python's), one given on first use instead ends the process outright
// when no memory is left for it.
#if defined(__ELF__) && defined(__GNUC__) && !defined(__EMSCRIPTEN__)
#define AKKHARIN_THREAD_LOCAL thread_local __attribute__((tls_model("initial-exec")))
#else
#define AKKHARIN_THREAD_LOCAL thread_local
#endif

namespace akkharin {

// Makes this thread's data of the C++ runtime (where a thrown exception is held) before it is
// needed: for a library loaded after the thread began (Python's module), it is made on first
// use, and a thread whose first throw is std::bad_alloc would end the process there for want of
// memory to hold it.
inline void PrepareToThrow() {
    static_cast<void>(std::uncaught_exceptions());
}

// How many of `wanted` more threads the address space leaves room for, with `forData` bytes kept
// for the work itself; `wanted` where it is not limited.
inline std::size_t ThreadsWithinAddressLimit(std::size_t wanted, std::size_t forData) {
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
    rlimit space{};
    if (::getrlimit(RLIMIT_AS, &space) != 0 || space.rlim_cur == RLIM_INFINITY) {
        return wanted;
    }
    // What is mapped already: /proc/self/statm's first number, in pages.
    unsigned long pages = 0;
    if (std::FILE* const statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%lu", &pages) != 1) {
            pages = 0;
        }
        std::fclose(statm);
    }
    const std::size_t used = pages * static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    rlimit stack{};
    constexpr std::size_t kDefaultStack = std::size_t{8} << 20;
    const std::size_t stackSize =
        ::getrlimit(RLIMIT_STACK, &stack) == 0 && stack.rlim_cur != RLIM_INFINITY
            ? static_cast<std::size_t>(stack.rlim_cur)
            : kDefaultStack;
    // An arena is 64 MiB, mapped twice that while it is aligned.
    constexpr std::size_t kArena = std::size_t{128} << 20;
    const std::size_t perThread = stackSize + kArena;
    const std::size_t limit = static_cast<std::size_t>(space.rlim_cur);
    if (limit <= used + forData) {
        return 0;
    }
    return std::min(wanted, (limit - used - forData) / perThread);
#else
    static_cast<void>(forData);
    return wanted;
#endif
}

}  // namespace akkharin
