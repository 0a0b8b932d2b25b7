#pragma once
// Buying one tap on the cover: with coins when the player has them (or no ad can help), with
// a rewarded video when the player is short of coins and an ad is ready, otherwise the
// promotional offer. While a purchase is being settled the purchase is "blocked": the picture
// turns every further press into a release, so no second purchase can start.
#include <cstdint>
#include <functional>
#include <memory>

#include "picture/ImageClickInfo.h"
#include "picture/PictureServices.h"

class TapPurchase {
public:
    using OnSuccess = std::function<void(ImageClickInfo::Type settled)>;
    // The coin balance and the advertising switch (ActivityAppodeal).
    struct Wallet {
        std::function<int()> Balance;
        std::function<void(int64_t)> SetBalance;
        std::function<bool()> AdsActive;
    };
    enum class Route { Coins, VideoOffer };

    // services must outlive the purchase (the hidden picture owns both).
    TapPurchase(const PictureServices& services, Wallet wallet);
    ~TapPurchase();
    TapPurchase(const TapPurchase&) = delete;
    TapPurchase& operator=(const TapPurchase&) = delete;

    // Starts a purchase of one tap at cost coins (a negative cost counts as 0). onSuccess runs
    // with Paid or Rewarded when the tap is bought; a tap not bought is simply lost.
    void TryBuyClick(OnSuccess onSuccess, int cost);
    bool Blocked() const { return _blocked; }
    // Forgets a purchase still open (a new level starts); its late outcome then does nothing.
    void Reset();

    // The video is offered only to a player short of coins, with ads on and an ad ready.
    static Route Choose(bool canShowAd, bool adsActive, int64_t balance, int cost);

private:
    void BuyWithCoins(const OnSuccess& onSuccess, int cost, uint64_t ticket);
    void Unblock(uint64_t ticket);
    // A callback of a dialog still belongs to this purchase (and this object still lives).
    std::function<bool()> Current(uint64_t ticket) const;

    const PictureServices& _services;
    Wallet _wallet;
    bool _blocked = false;
    uint64_t _ticket = 0;
    std::shared_ptr<int> _life = std::make_shared<int>(0);
};
