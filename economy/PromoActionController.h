#pragma once
// The promotions: a pay promotion or a starter pack may start when a level is set up (pay
// first); a started one opens the promotion dialog at once, runs until its end and is
// followed by a cooldown. ShowOfferModel builds the timer-less offer of the next price tier
// for a player short of coins. The state is written to the keyed storage whenever it changes.
#include <functional>
#include <memory>
#include <vector>

#include "economy/IPromoActionHandler.h"
#include "economy/PromoActionState.h"
#include "economy/PromoDialogViewModel.h"
#include "engine/Event.h"
#include "model/DateTime.h"

struct PromoConfigState;
struct PurchaseItemEventData;
class PurchasesController;
class SaveManager;
class SaveStateStorage;
class StoreItem;

class PromoActionController {
public:
    struct Deps {
        SaveStateStorage* Storage = nullptr;
        std::shared_ptr<PromoConfigState> Config;
        PurchasesController* Purchases = nullptr;
        SaveManager* Save = nullptr;
        std::function<DateTime()> Now;
        // Whether the introduction of the mode in hand has been seen.
        std::function<bool()> CurrentModeShowed;
    };

    explicit PromoActionController(Deps deps);
    ~PromoActionController();
    PromoActionController(const PromoActionController&) = delete;
    PromoActionController& operator=(const PromoActionController&) = delete;

    bool IsActionAvailable() const;
    DateTime GetCompleteActionTime() const;
    std::shared_ptr<StoreItem> GetActionStoreItem() const;
    // A level has been set up; true when a promotion started.
    bool OnLevelStart(bool isTutorialPack);
    // SaleStoreItems[min(index, 5)].
    std::shared_ptr<StoreItem> CalcActionStoreItem(int index) const;
    void CancelCurrentAction();
    void ProcessingPromo() { OnPromoActionUpdated.Invoke(); }
    // The not-enough-coins offer: the next tier, no timer, not hot.
    PromoDialogViewModel ShowOfferModel() const;
    PromoDialogViewModel ModelOf(const PromoActionData& action) const;

    engine::Event<> OnPromoActionUpdated;
    // Opens the promotion dialog of a promotion that has just started.
    std::function<void(const PromoDialogViewModel&)> ShowPromoDialog;

    // For the handlers.
    PromoActionState& State() { return *_state; }
    const PromoActionState& State() const { return *_state; }
    const PromoConfigState& Config() const { return *_config; }
    SaveManager& Save() const { return *_deps.Save; }
    DateTime Now() const { return _deps.Now(); }
    bool CurrentModeShowed() const { return _deps.CurrentModeShowed && _deps.CurrentModeShowed(); }
    bool AdsActive() const;
    int LevelPassed() const { return _levelPassed; }
    // Writes the state to the keyed storage now.
    void SaveState();

private:
    void OnCompletePurchase(const PurchaseItemEventData& data);

    Deps _deps;
    std::shared_ptr<PromoActionState> _state;
    std::shared_ptr<PromoConfigState> _config;
    std::vector<std::unique_ptr<IPromoActionHandler>> _handlers;
    int _levelPassed = 0;
    engine::Subscription _purchaseSubscription;
};
