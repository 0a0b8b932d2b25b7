/*
 * Wraps each tracked record in a closure that shares ownership of it, then parks the closure until
 * MoveNext() runs it. A forced record skips the queue: it is sent inside the Track call, ahead of
 * waiting ones. The derived class supplies the actual sending.
 */
#include "analytics/AnalyticHandler.h"

#include <string>

#include "engine/Log.h"

void AnalyticHandler::Enqueue(std::function<void()> send) {
    if (_capacity > 0 && _queue.size() >= _capacity) {
        _queue.pop_front();
        // Logged at the first drop and then at every thousandth, not once per record.
        if (_dropped++ % 1000 == 0)
            engine::Log::Write("Analytic", "queue of handler " + std::to_string(HandlerKey()) + " full; " +
                                               std::to_string(_dropped) + " oldest record(s) dropped so far");
    }
    _queue.push_back(std::move(send));
}

void AnalyticHandler::TrackEvent(std::shared_ptr<const AnalyticEventContainer> record, bool force) {
    if (!record) return;
    if (force) SendEvent(*record);
    else Enqueue([this, record] { SendEvent(*record); });
}

void AnalyticHandler::TrackProfile(std::shared_ptr<const AnalyticEventPlayer> record, bool force) {
    if (!record) return;
    if (force) SendProfile(*record);
    else Enqueue([this, record] { SendProfile(*record); });
}

void AnalyticHandler::TrackResource(std::shared_ptr<const AnalyticEventResource> record, bool force) {
    if (!record) return;
    if (force) SendResource(*record);
    else Enqueue([this, record] { SendResource(*record); });
}

bool AnalyticHandler::MoveNext() {
    if (_queue.empty()) return false;
    // The closure is moved out and its slot removed before it runs, so a send that itself queues a
    // record finds the deque in a consistent state.
    auto send = std::move(_queue.front());
    _queue.pop_front();
    send();
    return true;
}
