#pragma once
// Actions handed over from other threads (web workers, SDK callbacks) and run on the main
// thread, in the order they were queued, once per frame.
#include <functional>
#include <mutex>
#include <vector>

namespace engine {

class MainThreadDispatcher {
public:
    // Safe from any thread.
    void Enqueue(std::function<void()> action);
    // Main thread only: runs everything queued so far; actions queued while running wait for
    // the next call. Returns how many ran.
    int RunPending();
    bool HasPending() const;

private:
    mutable std::mutex _mutex;
    std::vector<std::function<void()>> _queue;
};

} // namespace engine
