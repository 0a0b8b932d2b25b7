#pragma once
// One kind of promotion: whether it may start now, how it is built, and what a completed
// purchase changes for it. The base answers no and builds nothing.
#include <optional>

#include "economy/PromoActionState.h"

struct PurchaseItemEventData;

class IPromoActionHandler {
public:
    virtual ~IPromoActionHandler() = default;
    virtual bool CanStartAction() = 0;
    virtual std::optional<PromoActionData> CreateAction() = 0;
    virtual void OnPurchase(const PurchaseItemEventData& data) = 0;
};

class BasePromoHandler : public IPromoActionHandler {
public:
    bool CanStartAction() override { return false; }
    std::optional<PromoActionData> CreateAction() override { return std::nullopt; }
    void OnPurchase(const PurchaseItemEventData&) override {}
};
