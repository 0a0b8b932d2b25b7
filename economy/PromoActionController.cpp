/*
 * Decides at level start whether a promotion begins, and keeps the current one in a saved state.
 * OnLevelStart asks the handlers in turn, stores the action the chosen one creates, saves, and
 * then tells the dialog and the listeners. Completed purchases go to every handler and are saved
 * after. The other methods read the same state to answer whether an action is live, what it sells
 * and until when. Config, storage, purchases and the save manager may each be absent.
 */
#include "economy/PromoActionController.h"

#include <algorithm>

#include "economy/PromoActionPay.h"
#include "economy/PromoActionStarter.h"
#include "economy/PurchasesController.h"
#include "economy/StoreItem.h"
#include "model/PromoConfigState.h"
#include "persistence/SaveManager.h"
#include "persistence/SaveStateStorage.h"

PromoActionController::PromoActionController(Deps deps) : _deps(std::move(deps)) {
    _config = _deps.Config ? _deps.Config : std::make_shared<PromoConfigState>();
    if (_deps.Storage)
        _state = _deps.Storage->GetPromoActionState<PromoActionState>([] { return std::make_shared<PromoActionState>(); });
    if (!_state) _state = std::make_shared<PromoActionState>();
    // The order sets priority: OnLevelStart takes the first handler that can start, so the pay
    // handler comes before the starter one.
    _handlers.push_back(std::make_unique<PromoActionPay>(*this));
    _handlers.push_back(std::make_unique<PromoActionStarter>(*this));
    if (_deps.Purchases)
        _purchaseSubscription =
            _deps.Purchases->SubscribeCompletePurchase([this](const PurchaseItemEventData& d) { OnCompletePurchase(d); });
}

PromoActionController::~PromoActionController() = default;

bool PromoActionController::AdsActive() const { return _deps.Save && _deps.Save->ActivityAppodeal(); }

bool PromoActionController::IsActionAvailable() const {
    if (!_state->CurrentAction) return false;
    const DateTime now = Now();
    // Both ends count, so the action is still live at the exact moment of EndTimer.
    return _state->CurrentAction->StartTime.Value() <= now && now <= _state->CurrentAction->EndTimer.Value();
}

DateTime PromoActionController::GetCompleteActionTime() const {
    // Without an action the end is the present moment, so no time is left.
    return _state->CurrentAction ? _state->CurrentAction->EndTimer.Value() : Now();
}

std::shared_ptr<StoreItem> PromoActionController::GetActionStoreItem() const {
    if (!IsActionAvailable() || !_deps.Purchases) return nullptr;
    return _deps.Purchases->ItemsProvider().GetItemById(_state->CurrentAction->StoreItemId);
}

std::shared_ptr<StoreItem> PromoActionController::CalcActionStoreItem(int index) const {
    if (!_deps.Purchases) return nullptr;
    const auto& sale = _deps.Purchases->ItemsProvider().SaleStoreItems();
    // An empty list must be caught first, since the upper bound of the clamp would be -1. With
    // three items, index 5 gives the last and -1 the first.
    if (sale.empty()) return nullptr;
    return sale[static_cast<size_t>(std::clamp(index, 0, static_cast<int>(sale.size()) - 1))];
}

bool PromoActionController::OnLevelStart(bool isTutorialPack) {
    if (isTutorialPack) return false;
    // Counted before the checks, so levels started during a live action or the cooldown count too,
    // while tutorial levels do not.
    ++_levelPassed;
    if (IsActionAvailable() || !(Now() > _state->CooldownTime.Value())) return false;
    for (auto& handler : _handlers) {
        // The first handler able to start settles the matter: if it then creates nothing, the
        // later ones are not asked.
        if (!handler->CanStartAction()) continue;
        std::optional<PromoActionData> action = handler->CreateAction();
        if (!action) {
            SaveState(); // the handler may have changed the tier
            return false;
        }
        _state->CurrentAction = *action;
        // Kept apart from the action, so the cooldown still holds after CancelCurrentAction clears
        // it.
        _state->CooldownTime = action->CooldownTime;
        // Saved before the dialog and the event, so whatever they trigger already finds the new
        // action in place.
        SaveState();
        if (ShowPromoDialog) ShowPromoDialog(ModelOf(*action));
        OnPromoActionUpdated.Invoke();
        return true;
    }
    return false;
}

PromoDialogViewModel PromoActionController::ModelOf(const PromoActionData& action) const {
    PromoDialogViewModel model;
    model.KeyTitle = action.KeyTitle;
    model.Item = _deps.Purchases ? _deps.Purchases->ItemsProvider().GetItemById(action.StoreItemId) : nullptr;
    model.PresentValue = model.Item ? model.Item->PresentValue() : 0;
    model.IsDisableAd = AdsActive();
    model.IsHot = action.IsHot;
    model.DateCompleteAction = action.EndTimer.Value();
    model.IsTimer = true;
    return model;
}

PromoDialogViewModel PromoActionController::ShowOfferModel() const {
    PromoDialogViewModel model;
    model.KeyTitle = "not_money_info";
    // Offers the sale item one step above the player's payRating; at the top of the list the clamp
    // keeps it on the last item.
    model.Item = CalcActionStoreItem(_state->payRating + 1);
    model.PresentValue = model.Item ? model.Item->PresentValue() : 0;
    model.IsDisableAd = AdsActive();
    model.IsTimer = false;
    model.IsHot = false;
    return model;
}

void PromoActionController::CancelCurrentAction() {
    _state->CurrentAction.reset();
    SaveState();
    OnPromoActionUpdated.Invoke();
}

void PromoActionController::OnCompletePurchase(const PurchaseItemEventData& data) {
    // Handlers change the shared state first, so one save afterwards covers them all.
    for (auto& handler : _handlers) handler->OnPurchase(data);
    SaveState();
}

void PromoActionController::SaveState() {
    // Without storage the state lives only as long as this controller.
    if (!_deps.Storage) return;
    _deps.Storage->Storage().SaveState<PromoActionState>(SaveStateStorage::PromoActionStateKey, _state);
    _deps.Storage->Save();
}
