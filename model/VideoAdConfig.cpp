/*
 * Writes the video-ad settings into a JSON object and reads them back under the same keys.
 */
#include "model/VideoAdConfig.h"

#include "engine/Json.h"
#include "model/JsonFields.h"

void VideoAdConfig::ToJson(engine::Json& out) const {
    out["MaxWatchCount"] = MaxWatchCount;
    out["VideoAdShopReward"] = VideoAdShopReward;
    out["CooldownTotalHours"] = CooldownTotalHours;
    out["CooldownWatchSeconds"] = CooldownWatchSeconds;
}

// The keys must stay equal to those in ToJson, or a stored value is no longer found.
void VideoAdConfig::FromJson(const engine::Json& in) {
    JsonFields::Read(in, "MaxWatchCount", MaxWatchCount);
    JsonFields::Read(in, "VideoAdShopReward", VideoAdShopReward);
    JsonFields::Read(in, "CooldownTotalHours", CooldownTotalHours);
    JsonFields::Read(in, "CooldownWatchSeconds", CooldownWatchSeconds);
}
