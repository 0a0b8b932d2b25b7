/*
 * Translates queued records into calls on the analytics service. The base class decides when a
 * send happens; the methods here only choose the form in which a record is reported.
 */
#include "analytics/AppMetricaHandler.h"

#include "analytics/AnalyticKeys.h"
#include "engine/Json.h"
#include "platform/IAnalyticsService.h"

int32_t AppMetricaHandler::HandlerKey() const { return AnalyticKeys::AppMetrica; }

void AppMetricaHandler::SendEvent(const AnalyticEventContainer& record) {
    if (record.Container.empty()) {
        _service.ReportEvent(record.Key, nullptr);
        return;
    }
    // This object lives on the stack and is passed by address, so the pointer is valid only until
    // ReportEvent returns.
    engine::Json parameters;
    record.ToJson(parameters);
    _service.ReportEvent(record.Key, &parameters);
}

void AppMetricaHandler::SendProfile(const AnalyticEventPlayer& record) {
    using T = AnalyticEventPlayer::AttributeType;
    // The record's type picks both the attribute kind and the conversion of the value. Counter and
    // Number convert alike and differ only in the kind. There is no default branch, so a new type
    // needs its own case to be reported.
    switch (record.Type) {
    case T::Boolean:
        _service.ReportProfileAttribute(record.Key, AnalyticsAttributeKind::Flag,
                                        engine::Json(AnalyticValues::Flag(record.Value)));
        break;
    case T::Counter:
        _service.ReportProfileAttribute(record.Key, AnalyticsAttributeKind::Counter,
                                        engine::Json(AnalyticValues::Number(record.Value)));
        break;
    case T::Number:
        _service.ReportProfileAttribute(record.Key, AnalyticsAttributeKind::Number,
                                        engine::Json(AnalyticValues::Number(record.Value)));
        break;
    case T::String:
        _service.ReportProfileAttribute(record.Key, AnalyticsAttributeKind::Text,
                                        engine::Json(AnalyticValues::Text(record.Value)));
        break;
    }
}

// Only the name is passed on; the record's other data is not part of this report.
void AppMetricaHandler::SendResource(const AnalyticEventResource& record) { _service.ReportEvent(record.Key, nullptr); }
