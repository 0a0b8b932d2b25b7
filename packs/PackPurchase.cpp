/*
 * Settles a finished download against the player's balance, changing the pack's flags and the
 * money together or, when the coins fall short, not at all.
 */
#include "packs/PackPurchase.h"

#include "engine/Log.h"
#include "packs/Pack.h"
#include "persistence/MoneyManager.h"

bool PackPurchase::CanAfford(const Pack& pack, const MoneyManager& money) {
    // Exact coins suffice: 100 coins against a price of 100 leaves 0. The subtraction is done in
    // long long.
    return static_cast<long long>(money.Money()) - pack.Price() >= 0;
}

PackPurchase::Result PackPurchase::OnSuccessLoad(Pack& pack, MoneyManager& money) {
    Result result;
    if (pack.Purchased()) {
        pack.SetNotLoad(false);
        result.Kind = Outcome::Reloaded;
    } else if (!CanAfford(pack, money)) {
        engine::Log::Error("PackPurchase", "pack \"" + pack.Id() + "\" downloaded but the balance no longer covers it");
        result.Kind = Outcome::NotEnoughCoins;
        // Returns before any setter runs, so the pack keeps its not-loaded flag.
        return result;
    } else {
        pack.SetNotLoad(false);
        pack.SetPurchased(true);
        money.SetMoney(static_cast<long long>(money.Money()) - pack.Price());
        result.Kind = Outcome::Bought;
        result.Price = pack.Price();
    }
    result.IsSecondTime = pack.NotLoad();
    return result;
}
