#pragma once
// The pay promotion, for players who have bought before and are low on coins: the sale
// version of their payer tier for PromoActionTimeHours, then PromoActionCooldownHours of rest;
// every PromoActionDecreaseLevel + 1 promotions without a purchase lower the tier by one.
#include "economy/IPromoActionHandler.h"

class PromoActionController;

class PromoActionPay final : public BasePromoHandler {
public:
    explicit PromoActionPay(PromoActionController& controller) : _controller(controller) {}
    bool CanStartAction() override;
    std::optional<PromoActionData> CreateAction() override;
    void OnPurchase(const PurchaseItemEventData& data) override;

private:
    PromoActionController& _controller;
};
