/*
 * Plays a store: it prices products from their ids, answers purchases as scripted or through a
 * sheet, and notes paid and pending ones in a ledger. Initialize comes first, since FindProduct
 * and Purchase refuse products before it has succeeded. A purchase runs through Answer, which
 * settles the result, and Send, which hands it to the delivery; the pending case goes to Send
 * directly. FinishTransaction closes the ledger entry, and what was left open is offered to the
 * redelivery listener after a later Initialize.
 */
#include "platform/local/LocalStoreService.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/Log.h"

namespace {

// The console's price of each product in dollars; the other currencies follow the tier.
struct ConsoleTier {
    double Usd;
    int Rub;
};
// The rouble prices are not a plain multiple of the dollar ones, so they are listed. The dollar
// amounts must agree with those in ConsoleUsd for PriceText to find them.
constexpr ConsoleTier Tiers[] = {{0.99, 75}, {1.99, 149}, {4.99, 379}, {9.99, 749}, {19.99, 1490}, {49.99, 3790}};

// Goes by the end of the id, so any prefix works: an id ending in ".bag" costs 4.99. The result 0
// means no known price, and Product then reports no such product.
double ConsoleUsd(const std::string& id) {
    auto ends = [&id](const std::string& tail) {
        // The length test must come first, because the unsigned subtraction would wrap around for
        // an id shorter than the tail.
        return id.size() >= tail.size() && id.compare(id.size() - tail.size(), tail.size(), tail) == 0;
    };
    if (ends(".skiplevel")) return 0.99;
    if (ends(".starterpack") || ends(".pile") || ends(".handful")) return 1.99;
    if (ends(".bag")) return 4.99;
    if (ends(".sack")) return 9.99;
    if (ends(".chest")) return 19.99;
    if (ends(".mountain")) return 49.99;
    return 0;
}

} // namespace

LocalStoreService::LocalStoreService(std::string ledgerPath)
    : _ledger(std::make_unique<StoreLedger>(std::move(ledgerPath))) {}

std::string LocalStoreService::PriceText(double usd, Currency currency) {
    // Rounds to whole cents, as a product such as 19.99 * 100 may land just below 1999 and would
    // lose a cent if cut off.
    const long long cents = std::llround(usd * 100);
    char buffer[48];
    switch (currency) {
    case Currency::Usd: std::snprintf(buffer, sizeof buffer, "$%lld.%02lld", cents / 100, cents % 100); break;
    case Currency::Eur: std::snprintf(buffer, sizeof buffer, "%lld,%02lld \u20ac", cents / 100, cents % 100); break;
    case Currency::Rub: {
        // The factor 75 serves only prices outside the table. For 4.99 it gives 374, which the
        // matching tier replaces with 379; the comparison allows a small tolerance because the
        // prices are doubles.
        long long rub = std::llround(usd * 75);
        for (const ConsoleTier& t : Tiers)
            if (std::abs(t.Usd - usd) < 0.001) rub = t.Rub;
        std::snprintf(buffer, sizeof buffer, "%lld,00 \u20bd", rub);
        break;
    }
    }
    return buffer;
}

// Leaves the outcome untouched when the text is unknown, so callers must check the result before
// reading it.
bool LocalStoreService::ParseOutcome(const std::string& text, Outcome& outcome) {
    if (text == "sheet") outcome = Outcome::Sheet;
    else if (text == "complete") outcome = Outcome::Complete;
    else if (text == "fail") outcome = Outcome::Fail;
    else if (text == "cancel") outcome = Outcome::Cancel;
    else if (text == "pending") outcome = Outcome::Pending;
    else return false;
    return true;
}

bool LocalStoreService::ParseCurrency(const std::string& text, Currency& currency) {
    if (text == "usd") currency = Currency::Usd;
    else if (text == "eur") currency = Currency::Eur;
    else if (text == "rub") currency = Currency::Rub;
    else return false;
    return true;
}

void LocalStoreService::Initialize(const std::vector<std::string>& consumableIds, std::function<void(bool success)> done) {
    // Success is decided and the ids are registered at the call, so products can be found even
    // before a delayed answer arrives.
    const bool ok = _initSucceeds;
    if (ok) {
        _registered = consumableIds;
        _initialized = true;
    }
    // The caller hears of success before any redelivery, so its callback can still install the
    // listener that the loop needs.
    _delivery.Deliver([this, ok, done = std::move(done)] {
        if (done) done(ok);
        if (!ok) return;
        // What an earlier run did not finish comes back now.
        for (const StoreLedger::Entry& e : _ledger->TakeUnfinished()) {
            engine::Log::Write("LocalStore", "delivering again " + e.TransactionId + " (" + e.ProductId + ")");
            // With no listener the entry is logged but not passed on.
            if (!_redelivery) continue;
            PurchaseResult result;
            result.Outcome = PurchaseOutcome::Success;
            result.ProductId = e.ProductId;
            result.TransactionId = e.TransactionId;
            result.Redelivered = true;
            _redelivery(result);
        }
    });
}

void LocalStoreService::SetRedeliveryListener(std::function<void(const PurchaseResult&)> listener) {
    _redelivery = std::move(listener);
}

std::optional<StoreProduct> LocalStoreService::Product(const std::string& id) const {
    // Products in the extra map come first and are returned as they stand, without the
    // registration check or the current currency.
    if (auto it = _extra.find(id); it != _extra.end()) return it->second;
    if (std::find(_registered.begin(), _registered.end(), id) == _registered.end()) return std::nullopt;
    const double usd = ConsoleUsd(id);
    if (usd <= 0) return std::nullopt;
    StoreProduct p;
    p.Id = id;
    p.LocalizedPrice = PriceText(usd, _currency);
    p.Currency = _currency == Currency::Usd ? "USD" : _currency == Currency::Eur ? "EUR" : "RUB";
    p.Price = _currency == Currency::Rub ? std::stod(p.LocalizedPrice) : usd;
    return p;
}

std::optional<StoreProduct> LocalStoreService::FindProduct(const std::string& id) const {
    if (!_initialized) return std::nullopt;
    return Product(id);
}

void LocalStoreService::Purchase(const std::string& id, std::function<void(const PurchaseResult&)> done) {
    std::optional<StoreProduct> product = FindProduct(id);
    if (!product || !product->AvailableToPurchase) {
        PurchaseResult result;
        result.ProductId = id;
        // An empty product has two causes, and the error text tells them apart.
        result.Error = _initialized ? "product not available" : "the store is not initialised";
        Send(result, done);
        return;
    }
    switch (_outcome) {
    case Outcome::Complete: Answer(id, SheetChoice::Pay, done); return;
    case Outcome::Fail: Answer(id, SheetChoice::Fail, done); return;
    case Outcome::Cancel: Answer(id, SheetChoice::Cancel, done); return;
    // The transaction id is given out already, but the ledger entry is marked pending, not
    // delivered.
    case Outcome::Pending: {
        PurchaseResult result;
        result.Outcome = PurchaseOutcome::Pending;
        result.ProductId = id;
        result.TransactionId = _ledger->Add(id, StoreLedger::State::Pending);
        Send(result, done);
        return;
    }
    case Outcome::Sheet: break;
    }
    // With no sheet installed nobody could choose, so the purchase is answered as declined rather
    // than left hanging.
    if (!_sheet) {
        Answer(id, SheetChoice::Fail, done);
        return;
    }
    // The id and callback are copied because the choice may come after Purchase has returned; the
    // service itself must still exist by then.
    _sheet({id, product->LocalizedPrice}, [this, id, done](SheetChoice choice) { Answer(id, choice, done); });
}

void LocalStoreService::Answer(const std::string& id, SheetChoice choice,
                               const std::function<void(const PurchaseResult&)>& done) {
    PurchaseResult result;
    result.ProductId = id;
    if (choice == SheetChoice::Pay) {
        result.Outcome = PurchaseOutcome::Success;
        // Written before the game hears of it: a crash from here on brings it back.
        result.TransactionId = _ledger->Add(id, StoreLedger::State::Delivered);
    } else if (choice == SheetChoice::Cancel) {
        result.Outcome = PurchaseOutcome::Cancelled;
        result.Error = "cancelled by the player";
    } else {
        result.Outcome = PurchaseOutcome::Failed;
        result.Error = "the payment was declined";
    }
    Send(result, done);
}

// Copies of the result and callback travel with the delivery, so neither depends on the caller's
// variables when the answer is late.
void LocalStoreService::Send(PurchaseResult result, const std::function<void(const PurchaseResult&)>& done) {
    _delivery.Deliver([result = std::move(result), done] {
        if (done) done(result);
    });
}

void LocalStoreService::FinishTransaction(const std::string& transactionId) {
    // Counted before the check, so attempts that get lost are included.
    ++_finishCalls;
    // A lost call leaves the ledger entry open, which is how a repeated delivery can be tried out.
    if (!_finishing) {
        engine::Log::Write("LocalStore", "finishing " + transactionId + " got lost");
        return;
    }
    _ledger->Finish(transactionId);
}
