#pragma once
// The store-purchasing SDK: consumable products, initialisation, product look-up with the
// store's localized prices, and purchases. Callbacks may arrive on any thread.
#include <functional>
#include <optional>
#include <string>
#include <vector>

struct StoreProduct {
    std::string Id;
    std::string LocalizedPrice; // as the store shows it, e.g. "1,99 €"
    double Price = 0;           // in the store's currency
    std::string Currency;       // ISO code
};

enum class PurchaseOutcome { Success, Cancelled, Failed };

struct PurchaseResult {
    PurchaseOutcome Outcome = PurchaseOutcome::Failed;
    std::string ProductId;
    std::string TransactionId;
    std::string Error;
};

class IStoreService {
public:
    virtual ~IStoreService() = default;
    virtual void Initialize(const std::vector<std::string>& consumableIds, std::function<void(bool success)> done) = 0;
    virtual bool IsInitialized() const = 0;
    virtual std::optional<StoreProduct> FindProduct(const std::string& id) const = 0;
    virtual void Purchase(const std::string& id, std::function<void(const PurchaseResult&)> done) = 0;
};
