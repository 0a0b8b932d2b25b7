#pragma once
// Waits in real time for something another thread brings about (a download, a worker's write,
// an audio callback): calls step (a frame, the main-thread queue) and sleeps a moment until
// done() holds. The limit is a safety net so that a broken test ends instead of hanging, never a
// speed goal: it sits far above what the event takes even on a loaded two-core machine. A test
// that checks something does NOT happen passes its own short limit.
#include <chrono>
#include <functional>
#include <thread>

namespace glimmo_test {

constexpr double SafetyLimitSeconds = 60;

inline bool WaitFor(const std::function<bool()>& done, const std::function<void()>& step = {},
                    double limitSeconds = SafetyLimitSeconds, std::chrono::milliseconds pause = std::chrono::milliseconds(2)) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(limitSeconds);
    for (;;) {
        if (step) step();
        if (done()) return true;
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(pause);
    }
}

} // namespace glimmo_test
