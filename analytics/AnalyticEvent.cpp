/*
 * Converts analytics values to text, JSON, numbers and flags, and writes whole records as JSON
 * objects. Each conversion branches on the type the variant holds. A container passes its
 * parameters one by one through AnalyticValues::ToJson, while a resource record writes its fields
 * itself. Non-finite decimals become 0 in both the text and the JSON forms.
 */
#include "analytics/AnalyticEvent.h"

#include <charconv>
#include <cmath>

#include "engine/Json.h"

namespace {

std::string DoubleText(double v) {
    if (!std::isfinite(v)) return "0";
    char buf[64];
    // Without a format or precision, to_chars writes the shortest text that reads back as the same
    // double, whatever the locale: 0.1 gives "0.1", 3.0 gives "3" and 100000.0 gives "1e+05".
    auto [ptr, ec] = std::to_chars(buf, buf + sizeof buf, v);
    return ec == std::errc() ? std::string(buf, ptr) : std::string("0");
}

} // namespace

std::string AnalyticValues::Text(const AnalyticValue& value) {
    struct Visitor {
        std::string operator()(std::monostate) const { return {}; }
        std::string operator()(const std::string& s) const { return s; }
        std::string operator()(int64_t n) const { return std::to_string(n); }
        std::string operator()(double d) const { return DoubleText(d); }
        std::string operator()(bool b) const { return b ? "true" : "false"; }
        std::string operator()(const AnalyticMap& m) const {
            engine::Json j = engine::Json::object();
            for (const auto& [k, v] : m) j[k] = v;
            return engine::DumpJson(j);
        }
    };
    // The visitor needs an overload for each alternative, so a type added to AnalyticValue has to
    // be handled here and in ToJson.
    return std::visit(Visitor{}, value);
}

void AnalyticValues::ToJson(const AnalyticValue& value, engine::Json& out) {
    struct Visitor {
        engine::Json& out;
        void operator()(std::monostate) const { out = nullptr; }
        void operator()(const std::string& s) const { out = s; }
        void operator()(int64_t n) const { out = n; }
        // JSON has no notation for infinity or NaN.
        void operator()(double d) const { out = std::isfinite(d) ? engine::Json(d) : engine::Json(0); }
        void operator()(bool b) const { out = b; }
        void operator()(const AnalyticMap& m) const {
            out = engine::Json::object();
            for (const auto& [k, v] : m) out[k] = v;
        }
    };
    std::visit(Visitor{out}, value);
}

double AnalyticValues::Number(const AnalyticValue& value) {
    if (auto* n = std::get_if<int64_t>(&value)) return static_cast<double>(*n);
    if (auto* d = std::get_if<double>(&value)) return std::isfinite(*d) ? *d : 0.0;
    // Text is parsed through the JSON helper, with 0 as the fallback.
    if (auto* s = std::get_if<std::string>(&value)) return engine::AsDouble(engine::Json(*s), 0.0);
    if (auto* b = std::get_if<bool>(&value)) return *b ? 1.0 : 0.0;
    return 0.0;
}

bool AnalyticValues::Flag(const AnalyticValue& value) {
    if (auto* b = std::get_if<bool>(&value)) return *b;
    if (auto* n = std::get_if<int64_t>(&value)) return *n != 0;
    if (auto* d = std::get_if<double>(&value)) return *d != 0.0;
    if (auto* s = std::get_if<std::string>(&value)) return engine::AsBool(engine::Json(*s), false);
    return false;
}

void AnalyticEventContainer::Add(const std::string& name, AnalyticValue value) {
    for (auto& [n, v] : Container) {
        if (n == name) {
            // The new value takes the old one's position, so replacing a parameter does not change
            // the order.
            v = std::move(value);
            return;
        }
    }
    Container.emplace_back(name, std::move(value));
}

void AnalyticEventContainer::ToJson(engine::Json& out) const {
    // Starting from an empty object drops whatever out held and yields {} for an event without
    // parameters.
    out = engine::Json::object();
    for (const auto& [name, value] : Container) AnalyticValues::ToJson(value, out[name]);
}

void AnalyticEventResource::ToJson(engine::Json& out) const {
    out = engine::Json::object();
    out["Key"] = Key;
    out["Mask"] = Mask;
    out["Currency"] = Currency;
    out["Delta"] = std::isfinite(Delta) ? Delta : 0.0f;
    out["IsSpent"] = IsSpent;
    out["ItemType"] = ItemType;
    out["ItemId"] = ItemId;
}
