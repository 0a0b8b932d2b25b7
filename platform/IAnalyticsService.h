#pragma once
// One analytics service as the game sees it, whatever SDK stands behind it: events by name
// with an optional parameter object, typed user-profile attributes, and the device id.
// Calls come from the main thread; an implementation may throw on a failed send (the
// analytics pump logs it and goes on).
#include <string>

#include "engine/JsonFwd.h"

enum class AnalyticsAttributeKind {
    Text = 0,     // value: a JSON string
    Number = 1,   // value: a JSON number, set as it is
    Counter = 2,  // value: a JSON number, added to the attribute
    Flag = 3,     // value: a JSON boolean
};

class IAnalyticsService {
public:
    virtual ~IAnalyticsService() = default;

    // Sends are only made while the service is available.
    virtual bool IsAvailable() const = 0;
    // parameters: a JSON object, or null for an event reported by its name alone.
    virtual void ReportEvent(const std::string& name, const engine::Json* parameters) = 0;
    virtual void ReportProfileAttribute(const std::string& name, AnalyticsAttributeKind kind,
                                        const engine::Json& value) = 0;
    // The service's id of this device; empty while it has none.
    virtual std::string DeviceId() const = 0;
};
