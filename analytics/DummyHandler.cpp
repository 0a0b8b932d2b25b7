#include "analytics/DummyHandler.h"

#include "analytics/AnalyticKeys.h"
#include "engine/Json.h"
#include "engine/Log.h"

int32_t DummyHandler::HandlerKey() const { return AnalyticKeys::Dummy; }

void DummyHandler::SendEvent(const AnalyticEventContainer& record) {
    engine::Json parameters;
    record.ToJson(parameters);
    engine::Log::Write("Analytic.SendEvent", record.Key + ":" + engine::DumpJson(parameters));
}

void DummyHandler::SendProfile(const AnalyticEventPlayer& record) {
    engine::Json value;
    AnalyticValues::ToJson(record.Value, value);
    engine::Log::Write("Analytic.SendProfile", record.Key + ":" + engine::DumpJson(value));
}

void DummyHandler::SendResource(const AnalyticEventResource& record) {
    engine::Json json;
    record.ToJson(json);
    engine::Log::Write("Analytic.SendResource", engine::DumpJson(json));
}
