#pragma once
// The store-purchasing SDK: consumable products, initialisation, product look-up with the
// store's localized prices, and purchases. Callbacks may arrive on any thread.
//
// A successful purchase stays unfinished in the store until the game calls
// FinishTransaction with its transaction id. Unfinished purchases (the game went down before
// finishing one, or a pending payment went through later) are handed again to the
// redelivery listener once the store has initialised in a later run, as real stores do; the
// game must credit each transaction id once and finish it every time.
#include <functional>
#include <optional>
#include <string>
#include <vector>

struct StoreProduct {
    std::string Id;
    std::string LocalizedPrice; // as the store shows it, e.g. "1,99 €"
    double Price = 0;           // in the store's currency
    std::string Currency;       // ISO code
    bool AvailableToPurchase = true;
};

// Pending: the store accepted the order but the payment is not through yet (it is delivered
// later through the redelivery listener); nothing is granted now.
enum class PurchaseOutcome { Success, Cancelled, Failed, Pending };

struct PurchaseResult {
    PurchaseOutcome Outcome = PurchaseOutcome::Failed;
    std::string ProductId;
    std::string TransactionId;
    std::string Error;
    bool Redelivered = false; // handed over again from an earlier run or a pending payment
};

class IStoreService {
public:
    virtual ~IStoreService() = default;
    virtual void Initialize(const std::vector<std::string>& consumableIds, std::function<void(bool success)> done) = 0;
    virtual bool IsInitialized() const = 0;
    virtual std::optional<StoreProduct> FindProduct(const std::string& id) const = 0;
    virtual void Purchase(const std::string& id, std::function<void(const PurchaseResult&)> done) = 0;
    // Tells the store the purchase was granted, so it is consumed and never delivered again.
    virtual void FinishTransaction(const std::string& transactionId) = 0;
    // Receives unfinished successful purchases after initialisation (set it before Initialize).
    virtual void SetRedeliveryListener(std::function<void(const PurchaseResult&)> listener) = 0;
};
