#pragma once
// The Firebase Analytics service (handler key 2), active while the service is available and
// the Firebase SDK's dependency check has passed (the gate the remote configuration's
// wrapper answers; none set: the service alone decides):
// events with one text parameter per entry, profile attributes as text user properties,
// resource records as events by name. Records wait in the queue while it is unavailable, at
// most QueueCapacity of them (the oldest go first).
#include <functional>

#include "analytics/AnalyticHandler.h"

class IAnalyticsService;

class FirebaseHandler final : public AnalyticHandler {
public:
    static constexpr size_t QueueCapacity = 2000;

    explicit FirebaseHandler(IAnalyticsService& service) : _service(service) { SetCapacity(QueueCapacity); }
    int32_t HandlerKey() const override;
    bool IsActive() const override;
    void SetGate(std::function<bool()> gate) { _gate = std::move(gate); }

protected:
    void SendEvent(const AnalyticEventContainer& record) override;
    void SendProfile(const AnalyticEventPlayer& record) override;
    void SendResource(const AnalyticEventResource& record) override;

private:
    IAnalyticsService& _service;
    std::function<bool()> _gate;
};
