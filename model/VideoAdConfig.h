#pragma once
// Tunables of the video-ad coin shop, kept in the keyed state storage under
// "_videoAdShopConfig" and fed by remote configuration. The numbers are the defaults.
#include "engine/JsonFwd.h"

struct VideoAdConfig {
    int MaxWatchCount = 5;
    int VideoAdShopReward = 10;
    int CooldownTotalHours = 6;
    int CooldownWatchSeconds = 10;

    void ToJson(engine::Json& out) const;
    void FromJson(const engine::Json& in);
    bool operator==(const VideoAdConfig&) const = default;
};
