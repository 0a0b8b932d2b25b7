#pragma once
// One analytics service's handler: records addressed to its key wait in a first-in
// first-out queue and go out one per MoveNext() (one per frame), or at once when forced.
// A handler may bound its queue (SetCapacity): a record that would go beyond it pushes the
// oldest waiting one out, and the dropped records are counted (a service that stays away for
// a long offline session cannot make the queue grow without end).
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>

#include "analytics/AnalyticEvent.h"

class IAnalyticHandler {
public:
    virtual ~IAnalyticHandler() = default;
    virtual int32_t HandlerKey() const = 0;
    virtual bool IsActive() const = 0;
    virtual void TrackEvent(std::shared_ptr<const AnalyticEventContainer> record, bool force) = 0;
    virtual void TrackProfile(std::shared_ptr<const AnalyticEventPlayer> record, bool force) = 0;
    virtual void TrackResource(std::shared_ptr<const AnalyticEventResource> record, bool force) = 0;
    // Performs the oldest queued send, if any; whether one was performed. The send is taken
    // off the queue first, so a send that throws is not tried again.
    virtual bool MoveNext() = 0;
};

class AnalyticHandler : public IAnalyticHandler {
public:
    void TrackEvent(std::shared_ptr<const AnalyticEventContainer> record, bool force) override;
    void TrackProfile(std::shared_ptr<const AnalyticEventPlayer> record, bool force) override;
    void TrackResource(std::shared_ptr<const AnalyticEventResource> record, bool force) override;
    bool MoveNext() override;
    size_t QueueSize() const { return _queue.size(); }
    // 0: unbounded.
    void SetCapacity(size_t capacity) { _capacity = capacity; }
    size_t Capacity() const { return _capacity; }
    size_t DroppedCount() const { return _dropped; }

protected:
    virtual void SendEvent(const AnalyticEventContainer& record) = 0;
    virtual void SendProfile(const AnalyticEventPlayer& record) = 0;
    virtual void SendResource(const AnalyticEventResource& record) = 0;

private:
    void Enqueue(std::function<void()> send);

    std::deque<std::function<void()>> _queue;
    size_t _capacity = 0;
    size_t _dropped = 0;
};
