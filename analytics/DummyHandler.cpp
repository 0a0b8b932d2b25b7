/*
 * Writes records to the log as JSON instead of sending them to a service. Events and profile
 * attributes that carry an identifier have the value replaced before the text is built.
 */
#include "analytics/DummyHandler.h"

#include "analytics/AnalyticKeys.h"
#include "engine/Json.h"
#include "engine/Log.h"

int32_t DummyHandler::HandlerKey() const { return AnalyticKeys::Dummy; }

bool DummyHandler::IsIdentifier(const std::string& name) {
    return name == AnalyticKeys::AmDeviceId || name == AnalyticKeys::UniqueIdPlayer;
}

void DummyHandler::SendEvent(const AnalyticEventContainer& record) {
    engine::Json parameters;
    record.ToJson(parameters);
    // Only an object has named members to check. An identifier as parameter name hides that one
    // value; an identifier as the event's key hides all of them. The change is made to the local
    // JSON, so the record shared with other handlers stays as it was.
    if (parameters.is_object())
        for (auto it = parameters.begin(); it != parameters.end(); ++it)
            if (IsIdentifier(it.key()) || IsIdentifier(record.Key)) it.value() = Hidden;
    engine::Log::Write("Analytic.SendEvent", record.Key + ":" + engine::DumpJson(parameters));
}

void DummyHandler::SendProfile(const AnalyticEventPlayer& record) {
    engine::Json value;
    AnalyticValues::ToJson(record.Value, value);
    if (IsIdentifier(record.Key)) value = Hidden;
    engine::Log::Write("Analytic.SendProfile", record.Key + ":" + engine::DumpJson(value));
}

void DummyHandler::SendResource(const AnalyticEventResource& record) {
    engine::Json json;
    record.ToJson(json);
    engine::Log::Write("Analytic.SendResource", engine::DumpJson(json));
}
