/*
 * Turns the store's answers into coins, dialog results and analytics. Construction loads the
 * credited transaction ids and starts the store; BuyItem requests a purchase, and its answer, like
 * a redelivery, passes through Receiver to OnDelivered, which sends a success to Grant and the
 * rest to Failure. Grant relies on the set of credited ids, mirrored in the preferences, so a coin
 * purchase must be recorded before it is finished.
 */
#include "economy/PurchasesController.h"

#include <cmath>
#include <exception>

#include "analytics/AnalyticEvent.h"
#include "analytics/AnalyticKeys.h"
#include "analytics/AnalyticManager.h"
#include "economy/ResultStore.h"
#include "engine/Json.h"
#include "engine/Log.h"
#include "engine/Prefs.h"
#include "persistence/MoneyManager.h"
#include "persistence/SaveManager.h"
#include "platform/IGamesService.h"

namespace {
void Log(const std::string& text) { engine::Log::Write("PurchasesController", text); }
} // namespace

// The credited ids are loaded before Initialize sets the redelivery listener, because Grant must
// know the old transactions by the time a purchase arrives. Entries that are not strings are
// skipped.
PurchasesController::PurchasesController(Deps deps) : _deps(std::move(deps)) {
    if (_deps.Prefs) {
        auto list = engine::ParseJson(_deps.Prefs->GetString(TransactionsKey, "[]"));
        if (list && list->is_array()) {
            for (const auto& id : *list)
                if (id.is_string()) _credited.insert(id.get<std::string>());
        } else {
            Log("the record of credited purchases is unreadable; it starts again");
        }
    }
    Initialize();
}

PurchasesController::~PurchasesController() {
    *_alive = false;
    if (_deps.Store) _deps.Store->SetRedeliveryListener({});
}

// Holds the alive flag weakly and copies Post, so the callback itself needs nothing from the
// controller. The flag is tested inside the handler, since the controller may go between posting
// and running.
std::function<void(const PurchaseResult&)> PurchasesController::Receiver() {
    // The store may answer late, from any thread, after the controller has gone.
    std::weak_ptr<bool> alive = _alive;
    auto post = _deps.Post;
    return [this, alive, post](const PurchaseResult& result) {
        auto handle = [this, alive, result] {
            if (auto a = alive.lock(); a && *a) OnDelivered(result);
        };
        if (post) post(std::move(handle));
        else handle();
    };
}

void PurchasesController::Initialize() {
    IStoreService* store = _deps.Store;
    if (!store) return;
    // Set before the store is started, so a purchase left from an earlier run has a receiver if it
    // arrives during initialisation.
    store->SetRedeliveryListener(Receiver());
    if (store->IsInitialized()) {
        _provider.ApplyStorePrices(*store);
        _ready = true;
        return;
    }
    std::weak_ptr<bool> alive = _alive;
    auto post = _deps.Post;
    store->Initialize(_provider.GetConsumableIds(), [this, alive, post](bool ok) {
        auto handle = [this, alive, ok] {
            if (auto a = alive.lock(); !a || !*a) return;
            if (!ok) {
                Log("the store did not initialise; purchases will fail");
                return;
            }
            _provider.ApplyStorePrices(*_deps.Store);
            _ready = true;
        };
        if (post) post(std::move(handle));
        else handle();
    });
}

void PurchasesController::BuyItem(const StoreItem& item) {
    IStoreService* store = _deps.Store;
    try {
        // A missing or uninitialised store yields no product, so it takes the same Failure path as
        // a product that is unavailable.
        std::optional<StoreProduct> product = store && store->IsInitialized() ? store->FindProduct(item.ItemId())
                                                                              : std::nullopt;
        if (!product || !product->AvailableToPurchase) {
            Failure("product " + item.ItemId() + " cannot be bought now");
            return;
        }
        store->Purchase(item.ItemId(), Receiver());
    } catch (const std::exception& e) {
        Failure(std::string("starting the purchase failed: ") + e.what());
    }
}

// The dialog is looked up when the failure arrives, not when the purchase began; with none on top
// the reason is only logged.
void PurchasesController::Failure(const std::string& reason) {
    Log(reason);
    ResultStore* top = _deps.TopResultStore ? _deps.TopResultStore() : nullptr;
    if (top) top->FalseResult();
}

void PurchasesController::OnDelivered(const PurchaseResult& result) {
    switch (result.Outcome) {
    case PurchaseOutcome::Cancelled: Failure("purchase of " + result.ProductId + " cancelled"); return;
    case PurchaseOutcome::Failed: Failure("purchase of " + result.ProductId + " failed: " + result.Error); return;
    // Nothing is recorded for a pending purchase, so a later Success with the same transaction id
    // still passes the check in Grant and is credited.
    case PurchaseOutcome::Pending:
        Failure("purchase of " + result.ProductId + " is pending; it is granted when the store delivers it");
        return;
    case PurchaseOutcome::Success: Grant(result); return;
    }
}

void PurchasesController::Grant(const PurchaseResult& result) {
    const std::string& id = result.ProductId;
    const std::string& transaction = result.TransactionId;
    if (!transaction.empty() && IsCredited(transaction)) {
        Log("transaction " + transaction + " was credited before; finishing it only");
        Finish(transaction);
        return;
    }
    if (!_provider.ContainId(id)) {
        Log("product " + id + " is not one of the game's; nothing granted");
        Finish(transaction);
        return;
    }
    StoreProduct product;
    if (_deps.Store)
        if (auto found = _deps.Store->FindProduct(id)) product = *found;
    product.Id = id;
    ResultStore* top = _deps.TopResultStore ? _deps.TopResultStore() : nullptr;

    // The skip carries no coins, so this branch leaves out the balance, the coins-received dialog,
    // the spending total and the advertising switch.
    if (id == PurchaseItemsProvider::SkipIdStore) {
        try {
            if (top) top->TrueResult(id, 0);
        } catch (const std::exception& e) {
            Log(std::string("PurchasesControllerError: ") + e.what());
        }
        Record(transaction);
        if (_deps.Games) _deps.Games->ReportAchievement(AchievementSkip, 100);
        RaiseComplete({_provider.SkipStoreItem(), product, transaction});
        Finish(transaction);
        return;
    }

    std::shared_ptr<StoreItem> item = _provider.GetItemById(id);
    if (!item) {
        // Finishing it would consume a payment that grants nothing: it stays with the store.
        Log("product " + id + " has no item; the purchase " + transaction + " is left unfinished");
        return;
    }
    const int coins = item->CountMoney();
    // An error in a dialog is only logged, so the credit below still runs. IsTreatment keeps a
    // redelivered purchase from reporting to an unrelated dialog.
    try {
        if (top && top->IsTreatment(id)) top->TrueResult(id, coins);
        if (_deps.ShowReceived) _deps.ShowReceived(coins);
    } catch (const std::exception& e) {
        Log(std::string("PurchasesControllerError: ") + e.what());
    }
    // The coins and the record of the transaction reach the file in one transaction: a kill
    // leaves both (a re-delivery is then only finished) or neither (a re-delivery credits it),
    // never coins without their record. Coins bought here also wait for the cloud's next copy.
    auto credit = [&] {
        if (_deps.Money) _deps.Money->AddBoughtCoins(coins);
        return Record(transaction);
    };
    if (!(_deps.Prefs ? _deps.Prefs->WriteTogether(credit) : credit())) {
        // Record put the id into the set before writing it. Left there, the next delivery would
        // look credited and be finished without coins.
        _credited.erase(transaction);
        Log("purchase " + transaction + " could not be stored; it stays with the store to be delivered again");
        return;
    }
    // The flag is cleared here, so while it stays off further coin purchases do not raise
    // UpdateNoAds again.
    if (_deps.Save && _deps.Save->ActivityAppodeal()) {
        _deps.Save->SetActivityAppodeal(false);
        if (UpdateNoAds) UpdateNoAds();
    }
    if (_deps.Games) _deps.Games->ReportAchievement(AchievementBuyMoney, 100);
    PurchaseItemEventData data{item, product, transaction};
    Track(data);
    RaiseComplete(data);
    Finish(transaction);
}

// Rewrites the whole set as one JSON array, such as ["t1","t2"] once t2 joins t1. An empty id has
// nothing to store and counts as success. After a failed write the id is still in the set.
bool PurchasesController::Record(const std::string& transactionId) {
    if (transactionId.empty()) return true;
    _credited.insert(transactionId);
    if (!_deps.Prefs) return true;
    engine::Json list = engine::Json::array();
    for (const std::string& id : _credited) list.push_back(id);
    if (_deps.Prefs->SetString(TransactionsKey, engine::DumpJson(list))) return true;
    Log("could not record transaction " + transactionId);
    return false;
}

void PurchasesController::Finish(const std::string& transactionId) {
    if (_deps.Store && !transactionId.empty()) _deps.Store->FinishTransaction(transactionId);
}

void PurchasesController::Track(const PurchaseItemEventData& data) {
    if (!_deps.Save) return;
    // Whole cents, so the running total does not drift with each addition.
    const double total = std::round((_deps.Save->SpentMoney() + data.Item->PriceValue()) * 100) / 100;
    // With 4.99 spent before and an item at 1.99, 698 cents are saved as 6.98. The segment below
    // follows this total, not the single price.
    _deps.Save->SetSpentMoney(total);
    if (_deps.Analytics)
        _deps.Analytics->TrackProfile(AnalyticEventPlayer(AnalyticKeys::PurchaserSegment, AnalyticKeys::AppMetrica,
                                                          AnalyticKeys::GetPurchaserSegment(total),
                                                          AnalyticEventPlayer::AttributeType::String));
}

// Ending a subscription empties its handler but keeps the entry, so the indexes RaiseComplete is
// walking stay valid. Ids count up and are not reused.
engine::Subscription PurchasesController::SubscribeCompletePurchase(CompleteHandler handler) {
    const int id = _complete->Next++;
    _complete->List.emplace_back(id, std::move(handler));
    std::weak_ptr<Handlers> weak = _complete;
    return engine::Subscription([weak, id] {
        if (auto handlers = weak.lock())
            for (auto& entry : handlers->List)
                if (entry.first == id) entry.second = nullptr;
    });
}

void PurchasesController::RaiseComplete(const PurchaseItemEventData& data) {
    // By index, checking each entry as it comes: a subscriber may end its own or another's
    // subscription (a dialog that closes on the purchase) or add one.
    for (size_t i = 0; i < _complete->List.size(); ++i) {
        // A copy, because the handler may clear its own entry or add a subscriber, which can move
        // the list's storage while it runs. An added one is reached in this same pass.
        CompleteHandler handler = _complete->List[i].second;
        try {
            if (handler) handler(data);
        } catch (const std::exception& e) {
            Log(std::string("a purchase listener failed: ") + e.what());
        } catch (...) {
            Log("a purchase listener failed");
        }
    }
}
