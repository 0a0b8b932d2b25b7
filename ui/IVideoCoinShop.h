#pragma once
// Coins for watching a video, as the buy-coins dialog offers them: the advertising layer's
// video shop implements it and registers it with the context (ManagerSingletons::
// SetVideoCoinShop); without one the dialog has no video row.
#include <functional>

#include "model/DateTime.h"

class IVideoCoinShop {
public:
    virtual ~IVideoCoinShop() = default;
    // The row is worth showing: a video can be shown now, or the next one is counting down.
    virtual bool CanOffer() const = 0;
    // A video can be watched for coins now (no countdown running).
    virtual bool IsAvailable() const = 0;
    // The coins the next watched video pays (doubled for the first of a cycle).
    virtual int RewardValue() const = 0;
    // While none is available: the local time the next one is.
    virtual DateTime CooldownTime() const = 0;
    // Shows the video; paid(coins) runs once after a view watched to its end, the coins already
    // credited. Answers whether a video started (false: none ready; the row stays usable).
    virtual bool Show(std::function<void(int coins)> paid) = 0;
};
