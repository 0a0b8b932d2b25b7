/*
 * Writes a moment as text or as a JSON tick count, and reads the count back only after a type
 * check and a range check, so a refused read changes nothing.
 */
#include "model/JsonDateTime.h"

#include "engine/Json.h"
#include "engine/Log.h"
#include "model/TimeForms.h"

std::string JsonDateTime::ToString() const { return TimeForms::FormatDate(Value()); }

void JsonDateTime::ToJson(engine::Json& out) const { out["_value"] = _value; }

void JsonDateTime::FromJson(const engine::Json& in) {
    const engine::Json* v = engine::FindMember(in, "_value");
    if (!v) return;
    if (!v->is_number_integer()) {
        engine::Log::Error("JsonDateTime", "_value is not an integer tick count, kept " + std::to_string(_value));
        return;
    }
    // An unsigned number above INT64_MAX does not fit the signed type, so it becomes -1 and fails
    // the range check below.
    const int64_t ticks = v->is_number_unsigned() && v->get<uint64_t>() > static_cast<uint64_t>(INT64_MAX)
                              ? -1
                              : v->get<int64_t>();
    if (ticks < 0 || ticks > DateTime::MaxTicks) {
        engine::Log::Error("JsonDateTime", "_value is outside the date range, kept " + std::to_string(_value));
        return;
    }
    _value = ticks;
}
