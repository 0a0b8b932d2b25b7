#include "platform/local/LocalStoreService.h"

void LocalStoreService::Initialize(const std::vector<std::string>&, std::function<void(bool success)> done) {
    _initialized = true;
    _delivery.Deliver([done = std::move(done)] {
        if (done) done(true);
    });
}

std::optional<StoreProduct> LocalStoreService::FindProduct(const std::string& id) const {
    auto it = _products.find(id);
    if (it == _products.end()) return std::nullopt;
    return it->second;
}

void LocalStoreService::Purchase(const std::string& id, std::function<void(const PurchaseResult&)> done) {
    PurchaseResult result;
    result.ProductId = id;
    result.Outcome = _outcome;
    if (!_initialized || !_products.count(id)) {
        result.Outcome = PurchaseOutcome::Failed;
        result.Error = "product not available";
    } else if (_outcome == PurchaseOutcome::Success) {
        result.TransactionId = "local-" + std::to_string(++_transactions);
    } else if (_outcome == PurchaseOutcome::Failed) {
        result.Error = "the store is not reachable";
    }
    _delivery.Deliver([result, done = std::move(done)] {
        if (done) done(result);
    });
}
