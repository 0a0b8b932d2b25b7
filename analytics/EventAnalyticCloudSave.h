#pragma once
// The profile attribute "cloud_save" (Boolean, AppMetrica): whether the games-service sign-in
// succeeded, so the cloud save is on.
#include "analytics/AnalyticEvent.h"

class EventAnalyticCloudSave : public AnalyticEventPlayer {
public:
    explicit EventAnalyticCloudSave(bool signedIn);
};
