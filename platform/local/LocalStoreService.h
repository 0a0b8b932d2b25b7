#pragma once
// The desktop stand-in of the store SDK. It knows the products of its console (the game's
// consumable ids with a price per currency: "$1.99", "1,99 €", "149,00 ₽") and keeps a ledger
// file of what it delivered, so a purchase the game did not finish is delivered again at the
// next start, as a real store does.
//
// How a purchase ends is chosen by the outcome: Sheet (default) shows the purchase sheet, on
// which the player picks Pay, Cancel or Fail; Complete, Fail, Cancel and Pending answer at
// once. A pending purchase is recorded and goes through at the next start. With finishing
// switched off, FinishTransaction calls get lost on the way (as when the game goes down right
// after granting), so the purchase comes back at the next start.
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "platform/IStoreService.h"
#include "platform/local/LocalDelivery.h"
#include "platform/local/StoreLedger.h"

class LocalStoreService final : public IStoreService {
public:
    enum class Outcome { Sheet, Complete, Fail, Cancel, Pending };
    enum class SheetChoice { Pay, Cancel, Fail };
    enum class Currency { Usd, Eur, Rub };

    // What the purchase sheet shows.
    struct SheetRequest {
        std::string ProductId;
        std::string PriceText;
    };
    using SheetPresenter = std::function<void(const SheetRequest&, std::function<void(SheetChoice)> choose)>;

    // An empty path keeps the ledger in memory only.
    explicit LocalStoreService(std::string ledgerPath = {});

    void Initialize(const std::vector<std::string>& consumableIds, std::function<void(bool success)> done) override;
    bool IsInitialized() const override { return _initialized; }
    std::optional<StoreProduct> FindProduct(const std::string& id) const override;
    void Purchase(const std::string& id, std::function<void(const PurchaseResult&)> done) override;
    void FinishTransaction(const std::string& transactionId) override;
    void SetRedeliveryListener(std::function<void(const PurchaseResult&)> listener) override;

    // The console's products (replaces one of the built-in ones or adds one).
    void SetProduct(StoreProduct product) { _extra[product.Id] = std::move(product); }
    void SetOutcome(Outcome outcome) { _outcome = outcome; }
    Outcome GetOutcome() const { return _outcome; }
    void SetCurrency(Currency currency) { _currency = currency; }
    void SetInitSucceeds(bool ok) { _initSucceeds = ok; }
    void SetFinishing(bool on) { _finishing = on; }
    // The window's purchase sheet (the game's composition root supplies it).
    void SetSheetPresenter(SheetPresenter presenter) { _sheet = std::move(presenter); }

    LocalDelivery& Delivery() { return _delivery; }
    StoreLedger& Ledger() { return *_ledger; }
    int FinishCalls() const { return _finishCalls; }

    // "149,00 ₽", "1,99 €", "$1.99" for the built-in tiers (for tests and the console).
    static std::string PriceText(double usd, Currency currency);
    static bool ParseOutcome(const std::string& text, Outcome& outcome);
    static bool ParseCurrency(const std::string& text, Currency& currency);

private:
    std::optional<StoreProduct> Product(const std::string& id) const;
    void Answer(const std::string& id, SheetChoice choice, const std::function<void(const PurchaseResult&)>& done);
    void Send(PurchaseResult result, const std::function<void(const PurchaseResult&)>& done);

    bool _initialized = false;
    bool _initSucceeds = true;
    bool _finishing = true;
    int _finishCalls = 0;
    std::vector<std::string> _registered;
    std::map<std::string, StoreProduct> _extra;
    Outcome _outcome = Outcome::Sheet;
    Currency _currency = Currency::Usd;
    SheetPresenter _sheet;
    std::function<void(const PurchaseResult&)> _redelivery;
    std::unique_ptr<StoreLedger> _ledger;
    LocalDelivery _delivery;
};
