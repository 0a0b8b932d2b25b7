#pragma once
// Field readers for keyed records: each overwrites the field when the object holds the member
// in a readable form, leaves it as it is when the member is absent, and leaves it and logs
// when the member is there but unreadable (wrong type, out of range). None throws.
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/JsonFwd.h"

struct JsonDateTime;

class JsonFields {
public:
    static void Read(const engine::Json& in, std::string_view name, int& field);
    static void Read(const engine::Json& in, std::string_view name, int64_t& field);
    static void Read(const engine::Json& in, std::string_view name, bool& field);
    static void Read(const engine::Json& in, std::string_view name, double& field);
    static void Read(const engine::Json& in, std::string_view name, float& field);
    static void Read(const engine::Json& in, std::string_view name, std::string& field);
    // A nested {"_value": ticks} object.
    static void Read(const engine::Json& in, std::string_view name, JsonDateTime& field);
};
