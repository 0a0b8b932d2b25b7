#pragma once
// "select_letter" (AppMetrica): a letter tile was placed into the answer row.
#include <string>

#include "analytics/AnalyticEvent.h"

class EventAnalyticSelectLetter : public AnalyticEventContainer {
public:
    EventAnalyticSelectLetter(const std::string& pack, int level, const std::string& language,
                              const std::string& mechanics, const std::string& letter, bool isSuccess,
                              const std::string& word);
};
