#pragma once
// "click_hint_coins" (both services): a coin hint is asked for, from the game screen ("game")
// or the stuck dialog ("stuckDialog"), whether or not the balance covers it.
#include <string>

#include "analytics/AnalyticEvent.h"

class EventAnalyticClickHintCoins : public AnalyticEventContainer {
public:
    struct Level {
        std::string Pack;
        bool IsEvent = false;
        int Number = 0;
        std::string Mechanics;
        std::string Language;
        std::string Word;
    };
    EventAnalyticClickHintCoins(bool isEnoughCoins, const Level& level, const std::string& place, int moneyLeft);
};
