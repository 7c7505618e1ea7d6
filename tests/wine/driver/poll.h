#pragma once

#include <windows.h>

#include <chrono>

namespace akkharin::wine {

using namespace std::chrono_literals;

// Asks probe() again and again until it gives something that tests true or timeout has passed,
// and returns its last answer. The other program works at its own pace; polling is how a test
// waits for it without guessing a fixed delay.
template <typename Probe>
auto PollFor(Probe probe, std::chrono::milliseconds timeout,
             std::chrono::milliseconds interval = 20ms) -> decltype(probe()) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        auto answer = probe();
        if (answer || std::chrono::steady_clock::now() >= deadline) {
            return answer;
        }
        Sleep(static_cast<DWORD>(interval.count()));
    }
}

}  // namespace akkharin::wine
