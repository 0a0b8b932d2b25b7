#pragma once
// JSON for every reader of game data: one value type that keeps object members in their
// written order, a parser that never throws and refuses hostile nesting, and getters that
// never throw. Headers that only pass a Json along include engine/JsonFwd.h instead.
#include "engine/JsonFwd.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// Deeper nesting is refused by ParseJson (it would exhaust the stack of recursive readers).
constexpr int MaxJsonDepth = 64;

// The parsed value, or nullopt and a message (with the byte offset) in *error when the text
// is not JSON, is empty, or nests arrays and objects deeper than MaxJsonDepth.
std::optional<Json> ParseJson(std::string_view text, std::string* error = nullptr);

// Compact text (no spaces). Strings that are not valid UTF-8 have their bad bytes replaced
// by U+FFFD instead of throwing.
std::string DumpJson(const Json& value);

// The member key of obj, or nullptr when obj is no object or has no such member.
const Json* FindMember(const Json& obj, std::string_view key);

// Value readers. Each returns def when the value is missing, null or cannot be read as the
// asked type; none throws.
// - AsInt: an integer number within int64; a floating number with no fractional part within
//   int64 (3.0 -> 3, 3.5 -> def); a string that is exactly a decimal integer ("42", "-7";
//   no spaces, no fraction). Booleans -> def.
// - AsDouble: any number; a string that is exactly a finite decimal number ("2.5", "1e3").
//   Booleans -> def.
// - AsString: a string; an integer number as its decimal text (ids are sometimes written as
//   numbers); a floating number as its compact JSON text. Booleans, arrays, objects -> def.
// - AsBool: a boolean; the integers 0 and 1; the strings "true", "false" (any case), "1", "0".
int64_t AsInt(const Json& value, int64_t def = 0);
double AsDouble(const Json& value, double def = 0.0);
std::string AsString(const Json& value, const std::string& def = {});
bool AsBool(const Json& value, bool def = false);

// The same readers applied to the member key of obj (def when obj is no object).
int64_t GetInt(const Json& obj, std::string_view key, int64_t def = 0);
double GetDouble(const Json& obj, std::string_view key, double def = 0.0);
std::string GetString(const Json& obj, std::string_view key, const std::string& def = {});
bool GetBool(const Json& obj, std::string_view key, bool def = false);

} // namespace engine
