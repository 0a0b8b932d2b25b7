/*
 * Turns the promotion state into JSON and back, correcting on reading the values that the rest of
 * the promotion code could not work with.
 */
#include "economy/PromoActionState.h"

#include <algorithm>

#include "engine/Json.h"
#include "model/JsonFields.h"

void PromoActionData::ToJson(engine::Json& out) const {
    out["promoActionType"] = static_cast<int>(promoActionType);
    out["StoreItemId"] = StoreItemId;
    StartTime.ToJson(out["StartTime"]);
    EndTimer.ToJson(out["EndTimer"]);
    CooldownTime.ToJson(out["CooldownTime"]);
    out["KeyTitle"] = KeyTitle;
    out["IsHot"] = IsHot;
}

void PromoActionData::FromJson(const engine::Json& in) {
    int type = static_cast<int>(promoActionType);
    JsonFields::Read(in, "promoActionType", type);
    // Only 1 gives the starter pack; another number, such as 7, becomes ActionPay, so the enum
    // holds no undeclared value.
    promoActionType = type == 1 ? PromoActionType::ActionStarterPack : PromoActionType::ActionPay;
    JsonFields::Read(in, "StoreItemId", StoreItemId);
    JsonFields::Read(in, "StartTime", StartTime);
    JsonFields::Read(in, "EndTimer", EndTimer);
    JsonFields::Read(in, "CooldownTime", CooldownTime);
    JsonFields::Read(in, "KeyTitle", KeyTitle);
    JsonFields::Read(in, "IsHot", IsHot);
}

void PromoActionState::ToJson(engine::Json& out) const {
    // An absent promotion is written as an explicit null, which FromJson takes as an order to
    // clear; a missing key leaves CurrentAction as it was.
    if (CurrentAction) CurrentAction->ToJson(out["CurrentAction"]);
    else out["CurrentAction"] = nullptr;
    out["promoActionCount"] = promoActionCount;
    out["payRating"] = payRating;
    CooldownTime.ToJson(out["CooldownTime"]);
}

void PromoActionState::FromJson(const engine::Json& in) {
    if (const engine::Json* current = engine::FindMember(in, "CurrentAction")) {
        if (current->is_object()) {
            PromoActionData data;
            data.FromJson(*current);
            // A record without a product id cannot be matched to a store item, so it counts as no
            // promotion.
            if (!data.StoreItemId.empty()) CurrentAction = data;
            else CurrentAction.reset();
        } else {
            CurrentAction.reset();
        }
    }
    JsonFields::Read(in, "promoActionCount", promoActionCount);
    JsonFields::Read(in, "payRating", payRating);
    // Stored numbers are brought back into range: a rating of 9 becomes 5 and -2 becomes 0, a
    // negative count 0.
    payRating = std::clamp(payRating, 0, 5);
    promoActionCount = std::max(promoActionCount, 0);
    JsonFields::Read(in, "CooldownTime", CooldownTime);
}
