#pragma once
// "picture_tap" (both services): a tap on the cover, with the level's facts and how it was
// paid ("free", "paid" or "rewarded").
#include <string>

#include "analytics/AnalyticEvent.h"

struct PictureTapAnalyticInfo {
    std::string Pack;
    int Level = 0;
    int MoneyLeft = 0;
    std::string Mechanics;
    std::string Language;
    bool IsEvent = false;
    std::string FreeTaps;
    std::string Word;
    std::string Type;
};

class EventAnalyticPictureTap : public AnalyticEventContainer {
public:
    explicit EventAnalyticPictureTap(const PictureTapAnalyticInfo& tap);
};
