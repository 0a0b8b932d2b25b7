#pragma once
// The logging handler for debugging: answers to every mask and writes each record to the
// engine log ("[Analytic.SendEvent] key:{...}"). The identifiers of the device and of the
// player ("am_device_id", "unique_id_player") never reach the log: their values are written
// as "<hidden>".
#include <string>

#include "analytics/AnalyticHandler.h"

class DummyHandler final : public AnalyticHandler {
public:
    int32_t HandlerKey() const override;
    bool IsActive() const override { return true; }
    static constexpr const char* Hidden = "<hidden>";
    // Whether a record or parameter of this name carries an identifier.
    static bool IsIdentifier(const std::string& name);

protected:
    void SendEvent(const AnalyticEventContainer& record) override;
    void SendProfile(const AnalyticEventPlayer& record) override;
    void SendResource(const AnalyticEventResource& record) override;
};
