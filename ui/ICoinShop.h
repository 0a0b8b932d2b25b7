#pragma once
// The coin store as the rest of the game asks for it (the economy part registers it with the
// context): the offer for a player short of coins, which is a promotion offer when one fits
// and the buy-coins dialog otherwise.
#include <functional>

class ICoinShop {
public:
    virtual ~ICoinShop() = default;
    // onSuccess runs after a purchase made from the offer, onClose when it closes without one;
    // exactly one of them runs.
    virtual void ShowOffer(std::function<void()> onSuccess, std::function<void()> onClose) = 0;
    // A level has been set up (the promotions may start one); true when one started.
    virtual bool OnLevelStart(bool isTutorialPack) = 0;
    // Whether a promotion runs now (the main screen's progress panel advertises it).
    virtual bool IsOfferLive() const { return false; }
    // Opens the running promotion's dialog; nothing when none runs.
    virtual void ShowLiveOffer() {}
};
