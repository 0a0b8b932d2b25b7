/*
 * Fills the product lists once, in the constructor, and afterwards changes only the price texts.
 * The lists share their StoreItem objects through pointers, so a new price shows in whichever list
 * an item is reached by. The ids known to the store are kept apart from the items, and an id can
 * be known without having an item.
 */
#include "economy/PurchaseItemsProvider.h"

#include <algorithm>

#include "platform/IStoreService.h"

namespace {
std::string Id(const std::string& tail) { return std::string(PurchaseItemsProvider::Prefix) + tail; }
} // namespace

PurchaseItemsProvider::PurchaseItemsProvider() {
    for (const char* size : {"pile", "bag", "sack", "chest", "mountain"}) _regularIds.push_back(Id(std::string("coins.") + size));
    for (const char* size : {"handful", "pile", "bag", "sack", "chest", "mountain"})
        _saleIds.push_back(Id(std::string("sale.coins.") + size));
    _consumableIds = _regularIds;
    _consumableIds.insert(_consumableIds.end(), _saleIds.begin(), _saleIds.end());
    _consumableIds.push_back(SkipIdStore);
    _consumableIds.push_back(IDPurchaseStarterPack);

    auto item = [](const std::string& id, int coins, double price, float benefit, int present) {
        return std::make_shared<StoreItem>(id, coins, price, benefit, present);
    };
    _storeItems = {item(Id("coins.pile"), 200, 1.99, 0, 0), item(Id("coins.bag"), 525, 4.99, 5, 0),
                   item(Id("coins.sack"), 1100, 9.99, 10, 0), item(Id("coins.chest"), 2300, 19.99, 15, 0),
                   item(Id("coins.mountain"), 6550, 49.99, 30, 0)};
    // The promotions reach up to index 5, so six entries must remain. In the five packs after the
    // starter pack the last number is the gain over the regular pack of the same price, for
    // example 600 - 525 = 75 for the bag; a change to one table therefore calls for a change to
    // the other.
    _saleStoreItems = {item(IDPurchaseStarterPack, 500, 1.99, 500, 400), item(Id("sale.coins.pile"), 220, 1.99, 10, 20),
                       item(Id("sale.coins.bag"), 600, 4.99, 20, 75),    item(Id("sale.coins.sack"), 1300, 9.99, 30, 200),
                       item(Id("sale.coins.chest"), 2800, 19.99, 40, 500),
                       item(Id("sale.coins.mountain"), 7500, 49.99, 50, 950)};
    _skipStoreItem = item(SkipIdStore, 0, 0.99, 0, 0);
    _allItems = _storeItems;
    _allItems.insert(_allItems.end(), _saleStoreItems.begin(), _saleStoreItems.end());
}

// Gives null for the skip id and the sale handful as well, although ContainId accepts both, so
// callers must check the result.
std::shared_ptr<StoreItem> PurchaseItemsProvider::GetItemById(const std::string& id) const {
    for (const auto& item : _allItems)
        if (item->ItemId() == id) return item;
    return nullptr;
}

bool PurchaseItemsProvider::ContainId(const std::string& id) const {
    return std::find(_consumableIds.begin(), _consumableIds.end(), id) != _consumableIds.end();
}

void PurchaseItemsProvider::ApplyStorePrices(const IStoreService& store) {
    auto apply = [&store](StoreItem& item) {
        std::optional<StoreProduct> product = store.FindProduct(item.ItemId());
        if (product && !product->LocalizedPrice.empty()) item.SetPrice(product->LocalizedPrice);
    };
    // These two loops also cover _allItems, which points to the same objects; the skip item is in
    // neither list and needs its own call.
    for (const auto& item : _storeItems) apply(*item);
    for (const auto& item : _saleStoreItems) apply(*item);
    apply(*_skipStoreItem);
}
