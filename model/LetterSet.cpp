/*
 * Keeps the table of tile counts by word length and replaces it only as a whole. Parse builds a
 * separate table and stops at the first bad member, Update moves the finished one in, and
 * TileCount searches the table in force.
 */
#include "model/LetterSet.h"

#include "engine/Json.h"
#include "engine/Log.h"

// The result is used without a check, so DefaultJson must itself satisfy Parse whenever it is
// edited.
LetterSet::LetterSet() { _entries = Parse(DefaultJson)->_entries; }

std::optional<LetterSet> LetterSet::Parse(std::string_view json, std::string* error) {
    auto fail = [error](std::string why) -> std::optional<LetterSet> {
        if (error) *error = std::move(why);
        return std::nullopt;
    };
    std::string parseError;
    auto doc = engine::ParseJson(json, &parseError);
    if (!doc) return fail("not JSON: " + parseError);
    if (!doc->is_object()) return fail("not a JSON object");
    // Refused so that TileCount has a last entry to fall back on.
    if (doc->empty()) return fail("no entries");
    std::vector<std::pair<std::string, int32_t>> entries;
    for (auto it = doc->begin(); it != doc->end(); ++it) {
        const auto& value = it.value();
        if (!value.is_number() && !value.is_string()) return fail("value of \"" + it.key() + "\" is not a number");
        // INT64_MIN marks a value AsInt could not read; it lies outside the accepted range, so it
        // cannot hide a valid count.
        const int64_t n = engine::AsInt(value, INT64_MIN);
        if (n == INT64_MIN) return fail("value of \"" + it.key() + "\" is not an integer");
        if (n < 0 || n > MaxTileCount)
            return fail("value of \"" + it.key() + "\" is outside 0 to " + std::to_string(MaxTileCount));
        entries.emplace_back(it.key(), static_cast<int32_t>(n));
    }
    return LetterSet(std::move(entries));
}

bool LetterSet::Update(std::string_view json) {
    std::string error;
    auto parsed = Parse(json, &error);
    if (!parsed) {
        engine::Log::Write("LetterSet", "letter set refused (" + error + "); keeping the one in force");
        return false;
    }
    _entries = std::move(parsed->_entries);
    return true;
}

int32_t LetterSet::TileCount(int letterCount) const {
    const std::string key = std::to_string(letterCount);
    for (const auto& [k, v] : _entries)
        if (k == key) return v;
    // With the default table, 12 letters find no key "12" and take the value of "10", which is 19.
    return _entries.empty() ? 0 : _entries.back().second;
}
