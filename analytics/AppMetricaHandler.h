#pragma once
// The AppMetrica service (handler key 1), always active: events with their parameters as
// one JSON object (by name alone when they have none), typed profile attributes, resource
// records as events by name.
#include "analytics/AnalyticHandler.h"

class IAnalyticsService;

class AppMetricaHandler final : public AnalyticHandler {
public:
    explicit AppMetricaHandler(IAnalyticsService& service) : _service(service) {}
    int32_t HandlerKey() const override;
    bool IsActive() const override { return true; }

protected:
    void SendEvent(const AnalyticEventContainer& record) override;
    void SendProfile(const AnalyticEventPlayer& record) override;
    void SendResource(const AnalyticEventResource& record) override;

private:
    IAnalyticsService& _service;
};
