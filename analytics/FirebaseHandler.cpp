/*
 * Translates the three record kinds into calls on the analytics service, turning values into text
 * through AnalyticValues on the way.
 */
#include "analytics/FirebaseHandler.h"

#include "analytics/AnalyticKeys.h"
#include "engine/Json.h"
#include "platform/IAnalyticsService.h"

int32_t FirebaseHandler::HandlerKey() const { return AnalyticKeys::Firebase; }

// The service is asked first, so the gate is not called while the service is unavailable.
bool FirebaseHandler::IsActive() const { return _service.IsAvailable() && (!_gate || _gate()); }

void FirebaseHandler::SendEvent(const AnalyticEventContainer& record) {
    if (record.Container.empty()) {
        // Having no parameters is passed on as a null pointer, not as an empty object.
        _service.ReportEvent(record.Key, nullptr);
        return;
    }
    engine::Json parameters = engine::Json::object();
    for (const auto& [name, value] : record.Container) parameters[name] = AnalyticValues::Text(value);
    // The pointer leads to a local object, which is gone once this method returns.
    _service.ReportEvent(record.Key, &parameters);
}

void FirebaseHandler::SendProfile(const AnalyticEventPlayer& record) {
    _service.ReportProfileAttribute(record.Key, AnalyticsAttributeKind::Text,
                                    engine::Json(AnalyticValues::Text(record.Value)));
}

// Only the key goes out; the currency, amount and direction are left behind.
void FirebaseHandler::SendResource(const AnalyticEventResource& record) { _service.ReportEvent(record.Key, nullptr); }
