#pragma once
// "level_started" (both services): a level has been set up. The level's facts are shared with
// "level_finished"; "timer" (the weekly event's time left) goes along in the event pack only.
#include <optional>
#include <string>

#include "analytics/AnalyticEvent.h"

struct LevelAnalyticInfo {
    std::string Pack;
    int Level = 0;
    int MoneyLeft = 0;
    std::string Mechanics;
    std::string Language;
    std::string FreeTaps;
    std::string Word;
    bool IsEvent = false;
    std::optional<std::string> Timer; // the weekly event pack only
};

class EventAnalyticLevelStarted : public AnalyticEventContainer {
public:
    explicit EventAnalyticLevelStarted(const LevelAnalyticInfo& level);

protected:
    // The shared parameters up to "word"; the caller goes on with "isEvent" (and "timer").
    EventAnalyticLevelStarted(const char* key, const LevelAnalyticInfo& level);
    void AddTail(const LevelAnalyticInfo& level);
};
