#pragma once
// The logging handler for debugging: answers to every mask and writes each record to the
// engine log ("[Analytic.SendEvent] key:{...}").
#include "analytics/AnalyticHandler.h"

class DummyHandler final : public AnalyticHandler {
public:
    int32_t HandlerKey() const override;
    bool IsActive() const override { return true; }

protected:
    void SendEvent(const AnalyticEventContainer& record) override;
    void SendProfile(const AnalyticEventPlayer& record) override;
    void SendResource(const AnalyticEventResource& record) override;
};
