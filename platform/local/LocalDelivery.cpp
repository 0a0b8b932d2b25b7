/*
 * Runs an answer on the spot, or on a thread of its own that waits on a condition variable so that
 * Stop can cut the wait short.
 */
#include "platform/local/LocalDelivery.h"

#include <chrono>

LocalDelivery::~LocalDelivery() { Stop(); }

void LocalDelivery::Deliver(std::function<void()> answer) {
    if (Never || !answer) return;
    if (DelaySeconds <= 0 && !OnWorkerThread) {
        answer();
        return;
    }
    std::lock_guard<std::mutex> lock(_mutex);
    if (_stopping) return;
    const auto delay = std::chrono::duration<double>(DelaySeconds < 0 ? 0 : DelaySeconds);
    _workers.emplace_back([this, delay, answer = std::move(answer)] {
        {
            std::unique_lock<std::mutex> wait(_mutex);
            if (_wake.wait_for(wait, delay, [this] { return _stopping; })) return;
        }
        answer();
    });
}

void LocalDelivery::Stop() {
    std::vector<std::thread> workers;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        _stopping = true;
        // The workers are taken out under the lock but joined without it, as each needs the mutex
        // to wake and see _stopping.
        workers.swap(_workers);
    }
    _wake.notify_all();
    for (auto& t : workers)
        if (t.joinable()) t.join();
    std::lock_guard<std::mutex> lock(_mutex);
    _stopping = false;
}
