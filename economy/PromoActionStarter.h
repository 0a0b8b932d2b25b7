#pragma once
// The starter pack, for players who have never bought (advertising still on) once they are
// past the first levels of a run and have seen the current mode's introduction: for
// StarterPackDurationHours, then StarterPackCooldownHours of rest. Bought inside its window it
// is cancelled and the rest counts from the purchase.
#include "economy/IPromoActionHandler.h"

class PromoActionController;

class PromoActionStarter final : public BasePromoHandler {
public:
    explicit PromoActionStarter(PromoActionController& controller) : _controller(controller) {}
    bool CanStartAction() override;
    std::optional<PromoActionData> CreateAction() override;
    void OnPurchase(const PurchaseItemEventData& data) override;

private:
    PromoActionController& _controller;
};
