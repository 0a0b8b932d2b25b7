/*
 * Writes the shop's counters to JSON and reads them back, with JsonDateTime converting the dates.
 */
#include "ads/VideoAdShopState.h"

#include "engine/Json.h"
#include "model/JsonDateTime.h"
#include "model/JsonFields.h"

void VideoAdShopState::ToJson(engine::Json& out) const {
    out["WatchCount"] = WatchCount;
    JsonDateTime(CompleteCooldownTime).ToJson(out["CompleteCooldownTime"]);
    JsonDateTime(CooldownTime).ToJson(out["CooldownTime"]);
}

void VideoAdShopState::FromJson(const engine::Json& in) {
    JsonFields::Read(in, "WatchCount", WatchCount);
    // From a negative count, the next view would not reach 1, the step that sets the cycle's end.
    if (WatchCount < 0) WatchCount = 0;
    // Seeded with the current dates, which stay if Read assigns nothing.
    JsonDateTime complete(CompleteCooldownTime), next(CooldownTime);
    JsonFields::Read(in, "CompleteCooldownTime", complete);
    JsonFields::Read(in, "CooldownTime", next);
    CompleteCooldownTime = complete.Value();
    CooldownTime = next.Value();
}
