#pragma once
// The video-ad coin shop's counters, kept in the keyed state storage under "_videoAdShopState".
#include "engine/JsonFwd.h"
#include "model/DateTime.h"

struct VideoAdShopState {
    int WatchCount = 0;                              // videos watched in the current cycle
    DateTime CompleteCooldownTime = DateTime::MinValue(); // end of the current cycle
    DateTime CooldownTime = DateTime::MinValue();    // the next video is available from here

    void ToJson(engine::Json& out) const;
    void FromJson(const engine::Json& in);
};
