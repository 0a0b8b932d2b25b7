#pragma once
// "open_from_notifications" (AppMetrica): the app was opened from one of its reminders.
#include "analytics/AnalyticEvent.h"

class EventAnalyticOpenFromNotifications : public AnalyticEventContainer {
public:
    EventAnalyticOpenFromNotifications();
};
