#pragma once
// Stage rewards: some levels are milestones whose solving pays a bonus on top of the level
// reward, larger in the weekly event pack than in other packs, and whose final screen may
// offer a further bonus for a rewarded video. The table is a JSON array of
// {"level", "event_reward", "common_reward", "ad_event_reward", "ad_common_reward"}; a
// missing, null, zero or negative value pays nothing. Values count in reward units: the coins
// paid are value x starToMoney.
#include <map>
#include <optional>
#include <string>
#include <vector>

class StageRewardController {
public:
    static constexpr int MaxEventRewardCount = 4;

    struct Entry {
        int level = 0;
        std::optional<int> event_reward, common_reward, ad_event_reward, ad_common_reward;
    };

    // A table text; one that does not read as an array gives an empty table (logged), and
    // elements without an integer level are dropped.
    static std::vector<Entry> ParseTable(const std::string& text);

    explicit StageRewardController(const std::string& builtInTable);
    // Replaces the table (a new remote value); the milestone map stays as it was built.
    void SetTable(const std::string& text) { _table = ParseTable(text); }

    // The bonus of a solved level (zero-based number): none in a repeated passage.
    std::optional<int> StageReward(int level, bool isEventPack, bool repeatedPassage) const;
    // The final screen's ad bonus (the repeated passage does not matter).
    std::optional<int> GetAdReward(int level, bool isEventPack) const;
    // The event's milestones: the first entries with an event reward above 0 (at most four),
    // level -> reward, built from the table at construction.
    const std::map<int, int>& Milestones() const { return _milestones; }
    // Coins a value pays.
    static int Coins(int value, int starToMoney) { return value * starToMoney; }

private:
    std::optional<int> Lookup(int level, bool isEventPack, bool ad) const;

    std::vector<Entry> _table;
    std::map<int, int> _milestones;
};
