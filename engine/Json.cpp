/*
 * Parses JSON text and reads values out of it with a caller's default in place of errors.
 * ParseJson first scans the raw text for excessive nesting, then hands it to the library and turns
 * exceptions into a message. The Get functions look a member up with FindMember and pass it to the
 * matching As function, which decides what conversions are accepted. There is no shared state, so
 * the calls need no particular order beyond parsing first.
 */
#include "engine/Json.h"

#include <charconv>
#include <cmath>
#include <exception>

namespace engine {
namespace {

// The nesting depth of valid JSON text, found without recursion; stops at the first byte that
// goes deeper than MaxJsonDepth and returns its offset.
std::optional<size_t> FindTooDeep(std::string_view text) {
    // Brackets inside strings must not count, hence the string tracking. 64 opening brackets pass;
    // a 65th at the start of a text returns offset 64. Malformed text may give a meaningless
    // depth, which does not matter because the parser then rejects it.
    int depth = 0;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\') {
                ++i; // the escaped character cannot end the string
            } else if (c == '"') {
                inString = false;
            }
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > MaxJsonDepth) return i;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return std::nullopt;
}

// Folds ASCII capitals in a only, so b must be given in lower case.
bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        const char x = (a[i] >= 'A' && a[i] <= 'Z') ? static_cast<char>(a[i] - 'A' + 'a') : a[i];
        if (x != b[i]) return false;
    }
    return true;
}

template <typename T>
std::optional<T> ParseWhole(std::string_view s) {
    T value{};
    const char* end = s.data() + s.size();
    auto [ptr, ec] = std::from_chars(s.data(), end, value);
    // from_chars stops at the first character it cannot use, so "42px" leaves ptr short of end and
    // is refused. Leading spaces, a leading plus and out-of-range numbers fail too.
    if (ec != std::errc() || ptr != end || s.empty()) return std::nullopt;
    return value;
}

} // namespace

std::optional<Json> ParseJson(std::string_view text, std::string* error) {
    // Must come before Json::parse, so that an over-deep value is never built.
    if (auto at = FindTooDeep(text)) {
        if (error) {
            *error = "JSON nests deeper than " + std::to_string(MaxJsonDepth) + " levels at byte " +
                     std::to_string(*at);
        }
        return std::nullopt;
    }
    try {
        return Json::parse(text.begin(), text.end());
    } catch (const std::exception& e) {
        if (error) *error = e.what();
    } catch (...) {
        if (error) *error = "unknown JSON parse failure";
    }
    return std::nullopt;
}

std::string DumpJson(const Json& value) {
    try {
        return value.dump(-1, ' ', false, Json::error_handler_t::replace);
    } catch (...) {
        return {};
    }
}

const Json* FindMember(const Json& obj, std::string_view key) {
    if (!obj.is_object()) return nullptr;
    // The result points into obj, so it must not outlive obj or be kept while members are added or
    // removed. A member holding null is found; the readers then return their default.
    auto it = obj.find(key);
    return it == obj.end() ? nullptr : &*it;
}

int64_t AsInt(const Json& value, int64_t def) {
    switch (value.type()) {
    case Json::value_t::number_integer: return value.get<int64_t>();
    // The parser stores non-negative integers as unsigned, so a plain 42 arrives here. Values
    // above INT64_MAX give def instead of wrapping negative.
    case Json::value_t::number_unsigned: {
        const auto u = value.get<uint64_t>();
        return u <= static_cast<uint64_t>(INT64_MAX) ? static_cast<int64_t>(u) : def;
    }
    case Json::value_t::number_float: {
        // The range is checked before the cast because converting an out-of-range double to an
        // integer is undefined behaviour.
        const double d = value.get<double>();
        // -2^63 is representable, 2^63 is the first value out of range.
        if (std::isfinite(d) && std::trunc(d) == d && d >= -0x1p63 && d < 0x1p63) return static_cast<int64_t>(d);
        return def;
    }
    case Json::value_t::string: return ParseWhole<int64_t>(value.get_ref<const std::string&>()).value_or(def);
    default: return def;
    }
}

double AsDouble(const Json& value, double def) {
    if (value.is_number()) return value.get<double>();
    if (value.is_string()) {
        auto d = ParseWhole<double>(value.get_ref<const std::string&>());
        // from_chars also accepts "inf" and "nan", which are turned into def here.
        return d && std::isfinite(*d) ? *d : def;
    }
    return def;
}

std::string AsString(const Json& value, const std::string& def) {
    switch (value.type()) {
    case Json::value_t::string: return value.get<std::string>();
    case Json::value_t::number_integer: return std::to_string(value.get<int64_t>());
    case Json::value_t::number_unsigned: return std::to_string(value.get<uint64_t>());
    case Json::value_t::number_float: return DumpJson(value);
    default: return def;
    }
}

bool AsBool(const Json& value, bool def) {
    if (value.is_boolean()) return value.get<bool>();
    // True for signed and unsigned storage alike. A float such as 1.0 is not an integer here and
    // gives def.
    if (value.is_number_integer()) {
        const auto i = value.get<int64_t>();
        return i == 0 ? false : i == 1 ? true : def;
    }
    if (value.is_string()) {
        const auto& s = value.get_ref<const std::string&>();
        if (EqualsIgnoreCase(s, "true") || s == "1") return true;
        if (EqualsIgnoreCase(s, "false") || s == "0") return false;
    }
    return def;
}

// A missing member and an unreadable one both give def; callers that must tell them apart use
// FindMember.
int64_t GetInt(const Json& obj, std::string_view key, int64_t def) {
    const Json* v = FindMember(obj, key);
    return v ? AsInt(*v, def) : def;
}

double GetDouble(const Json& obj, std::string_view key, double def) {
    const Json* v = FindMember(obj, key);
    return v ? AsDouble(*v, def) : def;
}

std::string GetString(const Json& obj, std::string_view key, const std::string& def) {
    const Json* v = FindMember(obj, key);
    return v ? AsString(*v, def) : def;
}

// For {"on": 1} this gives true; for {"on": 2} it gives def.
bool GetBool(const Json& obj, std::string_view key, bool def) {
    const Json* v = FindMember(obj, key);
    return v ? AsBool(*v, def) : def;
}

} // namespace engine
