/*
 * Writes tap progress as short strings and reads it back. The object parsers go through
 * ParseObject for size and shape, then check each member's range, and give nullopt at the first
 * failure, never a partly filled result. The object formatters write values as given; the limits
 * are applied on reading.
 */
#include "picture/TapSaveString.h"

#include <algorithm>

#include "engine/Json.h"

namespace {

// An integer member in [lo, hi]; integers written as 3.0 are taken, fractions are not.
std::optional<int> IntMember(const engine::Json& obj, std::string_view key, int lo, int hi) {
    const engine::Json* v = engine::FindMember(obj, key);
    if (!v || !v->is_number()) return std::nullopt;
    // Marks a number that is not an integer. It lies below any int bound, so no accepted value can
    // be mistaken for it.
    constexpr int64_t Bad = INT64_MIN;
    const int64_t n = engine::AsInt(*v, Bad);
    if (n == Bad || n < lo || n > hi) return std::nullopt;
    return static_cast<int>(n);
}

std::optional<engine::Json> ParseObject(std::string_view text) {
    // The length is checked before parsing, so oversized text never reaches the JSON parser.
    if (text.empty() || text.size() > TapSaveString::MaxLength) return std::nullopt;
    auto json = engine::ParseJson(text);
    if (!json || !json->is_object()) return std::nullopt;
    return json;
}

} // namespace

std::string TapSaveString::CountForm(int pressedClicks, int maxFreeClicks) {
    // 5 pressed with 3 free gives "3"; a negative count gives "0".
    return std::to_string(std::max(0, std::min(pressedClicks, maxFreeClicks)));
}

std::optional<int> TapSaveString::ParseCount(std::string_view text) {
    // Seven digits are enough for MaxCount and keep the sum below at most 9999999, which fits an
    // int. Leading zeros count towards the length: "0000003" reads as 3, one more zero is refused.
    if (text.empty() || text.size() > 7) return std::nullopt;
    int value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
    }
    if (value > MaxCount) return std::nullopt;
    return value;
}

std::string TapSaveString::FormatCars(const Cars& cars) {
    engine::Json obj = engine::Json::object();
    obj["CirclePoints"] = cars.CirclePoints;
    obj["ClickedX"] = cars.ClickedX;
    return engine::DumpJson(obj);
}

std::optional<TapSaveString::Cars> TapSaveString::ParseCars(std::string_view text) {
    auto obj = ParseObject(text);
    if (!obj) return std::nullopt;
    Cars cars;
    auto points = IntMember(*obj, "CirclePoints", 0, MaxCount);
    const engine::Json* lanes = engine::FindMember(*obj, "ClickedX");
    if (!points || !lanes || !lanes->is_array() || lanes->size() > MaxLanes) return std::nullopt;
    cars.CirclePoints = *points;
    for (const auto& lane : *lanes) {
        if (!lane.is_number()) return std::nullopt;
        // The fallback -1 falls under the n < 0 test, so a fraction is refused just like a
        // negative lane. One bad lane discards the whole string.
        const int64_t n = engine::AsInt(lane, -1);
        if (n < 0 || n > MaxCount) return std::nullopt;
        cars.ClickedX.push_back(static_cast<int>(n));
    }
    return cars;
}

std::string TapSaveString::FormatWiper(const Wiper& wiper) {
    engine::Json obj = engine::Json::object();
    obj["Alpha"] = wiper.Alpha;
    obj["Scale"] = wiper.Scale;
    obj["Clicks"] = wiper.Clicks;
    return engine::DumpJson(obj);
}

std::optional<TapSaveString::Wiper> TapSaveString::ParseWiper(std::string_view text) {
    auto obj = ParseObject(text);
    if (!obj) return std::nullopt;
    auto alpha = IntMember(*obj, "Alpha", 0, 255);
    auto scale = IntMember(*obj, "Scale", 0, MaxCount);
    auto clicks = IntMember(*obj, "Clicks", 0, MaxCount);
    if (!alpha || !scale || !clicks) return std::nullopt;
    // Filled by position, so the order must match the members of Wiper: Alpha, Scale, Clicks.
    return Wiper{*alpha, *scale, *clicks};
}
