/*
 * Reads the table of stage bonuses and answers what a level pays. ParseTable builds the entries,
 * and both reward queries go through Lookup, which picks one of four values by pack kind and by ad
 * or normal bonus. The milestone map is a separate extract made once in the constructor, so it can
 * differ from a table set later.
 */
#include "events/StageRewardController.h"

#include "engine/Json.h"
#include "engine/Log.h"

namespace {
std::optional<int> Value(const engine::Json& element, const char* key) {
    const engine::Json* value = engine::FindMember(element, key);
    if (!value || !value->is_number_integer()) return std::nullopt;
    // The range is checked at 64 bits, before narrowing, so a huge number is refused and cannot
    // wrap into a valid one.
    const int64_t v = value->get<int64_t>();
    if (v <= 0 || v > 1'000'000) return std::nullopt;
    return static_cast<int>(v);
}
} // namespace

std::vector<StageRewardController::Entry> StageRewardController::ParseTable(const std::string& text) {
    std::vector<Entry> table;
    // An empty text or a JSON null means no table and is not logged as an error.
    if (text.empty() || text == "null") return table;
    std::optional<engine::Json> json = engine::ParseJson(text);
    if (!json || !json->is_array()) {
        engine::Log::Error("StageRewardController", "stage reward table is not a JSON array; no stage bonuses");
        return table;
    }
    for (const engine::Json& element : *json) {
        const engine::Json* level = element.is_object() ? engine::FindMember(element, "level") : nullptr;
        if (!level || !level->is_number_integer()) continue;
        Entry entry;
        entry.level = static_cast<int>(level->get<int64_t>());
        entry.event_reward = Value(element, "event_reward");
        entry.common_reward = Value(element, "common_reward");
        entry.ad_event_reward = Value(element, "ad_event_reward");
        entry.ad_common_reward = Value(element, "ad_common_reward");
        table.push_back(entry);
    }
    return table;
}

StageRewardController::StageRewardController(const std::string& builtInTable) : _table(ParseTable(builtInTable)) {
    for (const Entry& entry : _table) {
        // The limit applies in table order, not by level number. A repeated level keeps its first
        // reward and does not use up a place, since emplace leaves an existing key alone.
        if (static_cast<int>(_milestones.size()) >= MaxEventRewardCount) break;
        if (entry.event_reward) _milestones.emplace(entry.level, *entry.event_reward);
    }
}

// The first entry for the level decides, even when the wanted value is missing from it; a later
// entry for the same level is not consulted.
std::optional<int> StageRewardController::Lookup(int level, bool isEventPack, bool ad) const {
    for (const Entry& entry : _table) {
        if (entry.level != level) continue;
        if (ad) return isEventPack ? entry.ad_event_reward : entry.ad_common_reward;
        return isEventPack ? entry.event_reward : entry.common_reward;
    }
    return std::nullopt;
}

std::optional<int> StageRewardController::StageReward(int level, bool isEventPack, bool repeatedPassage) const {
    if (repeatedPassage) return std::nullopt;
    return Lookup(level, isEventPack, false);
}

std::optional<int> StageRewardController::GetAdReward(int level, bool isEventPack) const {
    return Lookup(level, isEventPack, true);
}
