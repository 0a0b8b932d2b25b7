#pragma once
// The profile attribute "downloaded_packs" (counter +1, AppMetrica): a pack has loaded.
#include "analytics/AnalyticEvent.h"

class EventAnalyticDownloadedPacks : public AnalyticEventPlayer {
public:
    EventAnalyticDownloadedPacks();
};
