#pragma once
// "screen_view" (AppMetrica): a screen came into view — "main", or "progress" with the pack
// (and whether it is the weekly event's).
#include <optional>
#include <string>

#include "analytics/AnalyticEvent.h"

class EventAnalyticScreenView : public AnalyticEventContainer {
public:
    static constexpr const char* Main = "main";
    static constexpr const char* Progress = "progress";

    explicit EventAnalyticScreenView(const std::string& type, const std::optional<std::string>& pack = std::nullopt,
                                     std::optional<bool> isEvent = std::nullopt);
};
