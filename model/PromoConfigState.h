#pragma once
// Tunables of the promotions, kept in the keyed state storage under
// "_promoActionConfigState" and fed by remote configuration. The numbers are the defaults.
#include "engine/JsonFwd.h"

struct PromoConfigState {
    int PromoActionStartLevel = 3;
    int PromoActionMinMoney = 1000;
    int PromoActionTimeHours = 6;
    int PromoActionCooldownHours = 18;
    int PromoActionDecreaseLevel = 2;
    int PromoStarterPackLevel = 3;
    int StarterPackDurationHours = 2;
    int StarterPackCooldownHours = 8;

    void ToJson(engine::Json& out) const;
    void FromJson(const engine::Json& in);
    bool operator==(const PromoConfigState&) const = default;
};
