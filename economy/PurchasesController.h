#pragma once
// Sells coins through the store: initialises it once with the thirteen consumable ids (and
// swaps in its localised prices), starts purchases, and turns each purchase the store
// delivers into coins exactly once.
//
// A delivered purchase is handled in this order: the dialog on top that started it hears of
// it, the coins-received dialog shows, the balance grows, the transaction id is recorded (the
// preferences commit each write at once), advertising is switched off, and only then is the
// store told to finish it. A transaction id already recorded is only finished again, so a
// purchase the store brings back after a crash is never credited twice. A product without an
// item is never finished (the player keeps a claim instead of paying for nothing). Every
// failure form (cannot start, cancelled, declined, pending) goes down one path: the top
// dialog's FalseResult, so it releases its lock.
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "economy/PurchaseItemsProvider.h"
#include "engine/Event.h"
#include "platform/IStoreService.h"

namespace engine {
class Prefs;
}
class DialogController;
class IAnalyticsManager;
class IGamesService;
class MoneyManager;
class ResultStore;
class SaveManager;

struct PurchaseItemEventData {
    std::shared_ptr<StoreItem> Item;
    StoreProduct Product;
    std::string TransactionId;
};

class PurchasesController {
public:
    static constexpr const char* TransactionsKey = "_storeTransactions";
    static constexpr const char* AchievementBuyMoney = "achievement_buy_money";
    static constexpr const char* AchievementSkip = "achievement_skip";

    struct Deps {
        IStoreService* Store = nullptr;
        engine::Prefs* Prefs = nullptr;
        SaveManager* Save = nullptr;
        MoneyManager* Money = nullptr;
        // The dialog on top as a ResultStore, or null.
        std::function<ResultStore*()> TopResultStore;
        // The coins-received dialog of a purchase.
        std::function<void(int coins)> ShowReceived;
        IAnalyticsManager* Analytics = nullptr;
        IGamesService* Games = nullptr;
        // Moves a store answer to the main thread (null: runs it where it arrives).
        std::function<void(std::function<void()>)> Post;
    };

    explicit PurchasesController(Deps deps);
    ~PurchasesController();
    PurchasesController(const PurchasesController&) = delete;
    PurchasesController& operator=(const PurchasesController&) = delete;

    PurchaseItemsProvider& ItemsProvider() { return _provider; }
    bool IsStoreReady() const { return _ready; }

    void BuyItem(const StoreItem& item);

    // Raised once per granted purchase, after the grant; a subscriber that throws is logged
    // and the others still run. The subscription ends when the returned handle goes (it may
    // outlive the controller).
    using CompleteHandler = std::function<void(const PurchaseItemEventData&)>;
    [[nodiscard]] engine::Subscription SubscribeCompletePurchase(CompleteHandler handler);
    // Raised when a purchase switches advertising off (the ad layer drops its ads on it).
    std::function<void()> UpdateNoAds;

    bool IsCredited(const std::string& transactionId) const { return _credited.count(transactionId) > 0; }

private:
    void Initialize();
    void OnDelivered(const PurchaseResult& result);
    void Failure(const std::string& reason);
    void Grant(const PurchaseResult& result);
    void RaiseComplete(const PurchaseItemEventData& data);
    bool Record(const std::string& transactionId);
    void Finish(const std::string& transactionId);
    void Track(const PurchaseItemEventData& data);
    std::function<void(const PurchaseResult&)> Receiver();

    Deps _deps;
    PurchaseItemsProvider _provider;
    bool _ready = false;
    std::set<std::string> _credited;
    struct Handlers {
        std::vector<std::pair<int, CompleteHandler>> List;
        int Next = 1;
    };
    std::shared_ptr<Handlers> _complete = std::make_shared<Handlers>();
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};
