/*
 * Offers the starter pack to players who still see advertising and, on a purchase during its run,
 * ends it early and restarts the rest period.
 */
#include "economy/PromoActionStarter.h"

#include "economy/PromoActionController.h"
#include "economy/PurchasesController.h"
#include "model/PromoConfigState.h"

bool PromoActionStarter::CanStartAction() {
    return _controller.AdsActive() && _controller.LevelPassed() > _controller.Config().PromoStarterPackLevel &&
           _controller.CurrentModeShowed();
}

std::optional<PromoActionData> PromoActionStarter::CreateAction() {
    const PromoConfigState& config = _controller.Config();
    const DateTime now = _controller.Now();
    PromoActionData action;
    action.promoActionType = PromoActionType::ActionStarterPack;
    action.StoreItemId = PurchaseItemsProvider::IDPurchaseStarterPack;
    action.StartTime.SetValue(now);
    action.EndTimer.SetValue(now + TimeSpan::FromHours(config.StarterPackDurationHours));
    action.CooldownTime.SetValue(action.EndTimer.Value() + TimeSpan::FromHours(config.StarterPackCooldownHours));
    action.KeyTitle = "starter_pack_title";
    action.IsHot = false;
    return action;
}

void PromoActionStarter::OnPurchase(const PurchaseItemEventData&) {
    PromoActionState& state = _controller.State();
    // The type check leaves a running pay promotion alone. The event's item plays no part here.
    if (!_controller.IsActionAvailable() || !state.CurrentAction ||
        state.CurrentAction->promoActionType != PromoActionType::ActionStarterPack)
        return;
    // The rest starts now and not at the planned end. With a 24 hour window and a 48 hour rest, a
    // purchase after 2 hours frees the next promotion 50 hours after the start instead of 72.
    state.CooldownTime.SetValue(_controller.Now() + TimeSpan::FromHours(_controller.Config().StarterPackCooldownHours));
    _controller.CancelCurrentAction();
}
