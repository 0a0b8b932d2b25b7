#pragma once
// "auth_gpg" (AppMetrica): the games-service sign-in's result, as one parameter named "true"
// or "false" with no value.
#include "analytics/AnalyticEvent.h"

class EventAnalyticAuthGpg : public AnalyticEventContainer {
public:
    explicit EventAnalyticAuthGpg(bool success);
};
