/*
 * Collects callbacks under a mutex and runs them in batches outside it.
 */
#include "engine/MainThreadDispatcher.h"

namespace engine {

void MainThreadDispatcher::Enqueue(std::function<void()> action) {
    if (!action) return;
    std::lock_guard lock(_mutex);
    _queue.push_back(std::move(action));
}

int MainThreadDispatcher::RunPending() {
    std::vector<std::function<void()>> batch;
    {
        std::lock_guard lock(_mutex);
        // Taking the whole queue lets the actions run unlocked, so they can call Enqueue
        // themselves without a deadlock.
        batch.swap(_queue);
    }
    for (auto& action : batch) action();
    return static_cast<int>(batch.size());
}

bool MainThreadDispatcher::HasPending() const {
    std::lock_guard lock(_mutex);
    return !_queue.empty();
}

} // namespace engine
