#pragma once
// The promotions' lasting state, kept in the keyed state storage under "_promoActionState":
// the current promotion (absent when none), the pay promotions started since the last
// purchase or tier drop, the payer tier (0 to 5) and the cooldown before the next promotion.
#include <optional>
#include <string>

#include "engine/JsonFwd.h"
#include "model/JsonDateTime.h"

enum class PromoActionType { ActionPay = 0, ActionStarterPack = 1 };

struct PromoActionData {
    PromoActionType promoActionType = PromoActionType::ActionPay;
    std::string StoreItemId;
    JsonDateTime StartTime, EndTimer, CooldownTime;
    std::string KeyTitle;
    bool IsHot = false;

    void ToJson(engine::Json& out) const;
    void FromJson(const engine::Json& in);
};

struct PromoActionState {
    std::optional<PromoActionData> CurrentAction;
    int promoActionCount = 0;
    int payRating = 0;
    JsonDateTime CooldownTime;

    void ToJson(engine::Json& out) const;
    void FromJson(const engine::Json& in);
};
