/*
 * Reads single members of a JSON object into typed fields. Each overload looks the member up,
 * checks its form and assigns last, so a refusal leaves the field's value standing. The int and
 * float overloads go through the 64-bit and double ones and narrow the result.
 */
#include "model/JsonFields.h"

#include <climits>
#include <cmath>

#include "engine/Json.h"
#include "engine/Log.h"
#include "model/JsonDateTime.h"

namespace {

void Unreadable(std::string_view name, const char* form) {
    engine::Log::Error("JsonFields", "member \"" + std::string(name) + "\" is not " + form + ", kept the value in force");
}

} // namespace

void JsonFields::Read(const engine::Json& in, std::string_view name, int64_t& field) {
    const engine::Json* v = engine::FindMember(in, name);
    if (!v) return;
    if (!v->is_number()) return Unreadable(name, "an integer");
    const int64_t a = engine::AsInt(*v, 0);
    // A 0 may be the stored number or the fallback passed to AsInt. Asking again with 1 settles
    // it: a stored 0 gives 0 both times, an unreadable number gives 0 and then 1.
    if (a == 0 && engine::AsInt(*v, 1) == 1) return Unreadable(name, "an integer");
    field = a;
}

void JsonFields::Read(const engine::Json& in, std::string_view name, int& field) {
    // Starts from the field's value, so when the 64-bit overload refuses and logs, the old value
    // passes the range check and is written back unchanged.
    int64_t wide = field;
    const engine::Json* v = engine::FindMember(in, name);
    if (!v) return;
    Read(in, name, wide);
    if (wide < INT_MIN || wide > INT_MAX) return Unreadable(name, "a 32-bit integer");
    field = static_cast<int>(wide);
}

void JsonFields::Read(const engine::Json& in, std::string_view name, bool& field) {
    const engine::Json* v = engine::FindMember(in, name);
    if (!v) return;
    if (!v->is_boolean()) return Unreadable(name, "a flag");
    field = v->get<bool>();
}

void JsonFields::Read(const engine::Json& in, std::string_view name, double& field) {
    const engine::Json* v = engine::FindMember(in, name);
    if (!v) return;
    if (!v->is_number()) return Unreadable(name, "a number");
    const double d = v->get<double>();
    if (!std::isfinite(d)) return Unreadable(name, "a finite number");
    field = d;
}

void JsonFields::Read(const engine::Json& in, std::string_view name, float& field) {
    double wide = field;
    Read(in, name, wide);
    field = static_cast<float>(wide);
}

void JsonFields::Read(const engine::Json& in, std::string_view name, std::string& field) {
    const engine::Json* v = engine::FindMember(in, name);
    if (!v) return;
    if (!v->is_string()) return Unreadable(name, "a text");
    field = v->get<std::string>();
}

void JsonFields::Read(const engine::Json& in, std::string_view name, JsonDateTime& field) {
    const engine::Json* v = engine::FindMember(in, name);
    if (!v) return;
    if (!v->is_object()) return Unreadable(name, "a {\"_value\": ticks} object");
    // FromJson makes and logs its own checks; an object without _value changes nothing and logs
    // nothing.
    field.FromJson(*v);
}
