#pragma once
// What happens after a pack's download succeeded: a pack the player already owns (a
// re-download, e.g. after a new archive version or a lost folder) only loses its not-loaded
// flag and costs nothing; a pack on sale is bought: owned, and its price taken from the
// balance. Whether to charge is decided by ownership alone, never by the not-loaded flag.
class MoneyManager;
class Pack;

class PackPurchase {
public:
    enum class Outcome {
        Reloaded,       // owned already: no coins taken
        Bought,         // now owned, Price taken
        NotEnoughCoins, // the balance no longer covers the price: nothing changed
    };
    struct Result {
        Outcome Kind = Outcome::Reloaded;
        int Price = 0;            // coins taken
        bool IsSecondTime = false; // the pack's files are still missing: open it without downloading again
    };

    // Whether the balance covers the pack's price (before its download starts).
    static bool CanAfford(const Pack& pack, const MoneyManager& money);
    static Result OnSuccessLoad(Pack& pack, MoneyManager& money);
};
