/*
 * Moves the promotion tunables to and from JSON under keys equal to the field names. Both
 * directions must use the same keys, since one spelled differently on either side would not
 * survive a write followed by a read.
 */
#include "model/PromoConfigState.h"

#include "engine/Json.h"
#include "model/JsonFields.h"

// Assigns key by key, so other entries that out already holds stay in place.
void PromoConfigState::ToJson(engine::Json& out) const {
    out["PromoActionStartLevel"] = PromoActionStartLevel;
    out["PromoActionMinMoney"] = PromoActionMinMoney;
    out["PromoActionTimeHours"] = PromoActionTimeHours;
    out["PromoActionCooldownHours"] = PromoActionCooldownHours;
    out["PromoActionDecreaseLevel"] = PromoActionDecreaseLevel;
    out["PromoStarterPackLevel"] = PromoStarterPackLevel;
    out["StarterPackDurationHours"] = StarterPackDurationHours;
    out["StarterPackCooldownHours"] = StarterPackCooldownHours;
}

void PromoConfigState::FromJson(const engine::Json& in) {
    JsonFields::Read(in, "PromoActionStartLevel", PromoActionStartLevel);
    JsonFields::Read(in, "PromoActionMinMoney", PromoActionMinMoney);
    JsonFields::Read(in, "PromoActionTimeHours", PromoActionTimeHours);
    JsonFields::Read(in, "PromoActionCooldownHours", PromoActionCooldownHours);
    JsonFields::Read(in, "PromoActionDecreaseLevel", PromoActionDecreaseLevel);
    JsonFields::Read(in, "PromoStarterPackLevel", PromoStarterPackLevel);
    JsonFields::Read(in, "StarterPackDurationHours", StarterPackDurationHours);
    JsonFields::Read(in, "StarterPackCooldownHours", StarterPackCooldownHours);
}
