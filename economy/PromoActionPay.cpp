/*
 * Offers paying players who run low on coins a time-limited sale pack and lets the payer tier,
 * kept in the controller's state, follow what they buy or pass up.
 */
#include "economy/PromoActionPay.h"

#include <algorithm>

#include "economy/PaySegments.h"
#include "economy/PromoActionController.h"
#include "economy/PurchasesController.h"
#include "economy/StoreItem.h"
#include "model/PromoConfigState.h"
#include "persistence/SaveManager.h"

bool PromoActionPay::CanStartAction() {
    const PromoConfigState& config = _controller.Config();
    return _controller.LevelPassed() > config.PromoActionStartLevel &&
           _controller.Save().MoneyAmount() < config.PromoActionMinMoney && !_controller.AdsActive();
}

std::optional<PromoActionData> PromoActionPay::CreateAction() {
    PromoActionState& state = _controller.State();
    const PromoConfigState& config = _controller.Config();
    // The count goes up before the test, and also when no item is found below. With
    // PromoActionDecreaseLevel at 2 it runs 1, 2, 3: the third call clears it, lowers the tier and
    // already picks the item of the lower tier.
    if (++state.promoActionCount > config.PromoActionDecreaseLevel) {
        state.promoActionCount = 0;
        state.payRating = std::max(0, state.payRating - 1);
    }
    std::shared_ptr<StoreItem> item = _controller.CalcActionStoreItem(state.payRating);
    if (!item) return std::nullopt;
    const DateTime now = _controller.Now();
    PromoActionData action;
    action.promoActionType = PromoActionType::ActionPay;
    action.StoreItemId = item->ItemId();
    action.StartTime.SetValue(now);
    action.EndTimer.SetValue(now + TimeSpan::FromHours(config.PromoActionTimeHours));
    action.CooldownTime.SetValue(action.EndTimer.Value() + TimeSpan::FromHours(config.PromoActionCooldownHours));
    action.KeyTitle = "promo_dialog_title";
    action.IsHot = true;
    return action;
}

void PromoActionPay::OnPurchase(const PurchaseItemEventData& data) {
    if (!data.Item) return;
    PromoActionState& state = _controller.State();
    // A purchase can raise the tier but not lower it: at tier 4, one of segment 2 leaves 4.
    state.payRating = std::max(state.payRating, PaySegments::GetSegmentByPay(data.Item->PriceValue()));
    state.promoActionCount = 0;
}
