#pragma once
// "remove_letter" (AppMetrica): a letter was taken back out of the answer row, by the delete
// tile or by a tap on its slot.
#include <string>

#include "analytics/AnalyticEvent.h"

class EventAnalyticRemoveLetter : public AnalyticEventContainer {
public:
    EventAnalyticRemoveLetter(bool isClickDelete, const std::string& letter);
};
