#pragma once
// The desktop stand-in of the store SDK, for now: it initialises at once and knows the
// products it is given with SetProduct; a purchase ends with the scripted outcome
// (by default it fails, as a store that is not reachable would).
#include <map>
#include <string>

#include "platform/IStoreService.h"
#include "platform/local/LocalDelivery.h"

class LocalStoreService final : public IStoreService {
public:
    void Initialize(const std::vector<std::string>& consumableIds, std::function<void(bool success)> done) override;
    bool IsInitialized() const override { return _initialized; }
    std::optional<StoreProduct> FindProduct(const std::string& id) const override;
    void Purchase(const std::string& id, std::function<void(const PurchaseResult&)> done) override;

    void SetProduct(StoreProduct product) { _products[product.Id] = std::move(product); }
    void SetNextOutcome(PurchaseOutcome outcome) { _outcome = outcome; }
    LocalDelivery& Delivery() { return _delivery; }

private:
    bool _initialized = false;
    std::map<std::string, StoreProduct> _products;
    PurchaseOutcome _outcome = PurchaseOutcome::Failed;
    int _transactions = 0;
    LocalDelivery _delivery;
};
