#pragma once
// The economy's part of the game: it builds the purchase controller (which initialises the
// store) and the promotions when the context installs its services, makes the buy-coins
// dialog the one the dialog service opens, shows the promotion badge on the main screen, and
// answers the rest of the game as its coin shop (the offer for a player short of coins and
// the level-start promotion check). Node: CoinStore under the scene root.
#include <functional>
#include <memory>

#include "engine/Node.h"
#include "ui/GamePart.h"
#include "ui/ICoinShop.h"

class BuyMoneyController;
class PromoActionController;
class PromoTimerController;
class PurchasesController;

class CoinStore : public engine::Component, public ICoinShop {
public:
    static GamePart Part();
    ~CoinStore() override;

    PurchasesController* Purchases() const { return _purchases.get(); }
    PromoActionController* Promo() const { return _promo.get(); }
    PromoTimerController* Badge() const { return _badge; }

    void ShowOffer(std::function<void()> onSuccess, std::function<void()> onClose) override;
    bool OnLevelStart(bool isTutorialPack) override;
    bool IsOfferLive() const override;
    void ShowLiveOffer() override;

private:
    void Install(ManagerSingletons& context);

    ManagerSingletons* _context = nullptr;
    std::unique_ptr<PurchasesController> _purchases;
    std::unique_ptr<PromoActionController> _promo;
    PromoTimerController* _badge = nullptr;
};
