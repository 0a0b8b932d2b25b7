#pragma once
// The built-in product table: five regular coin packs, six sale packs (the starter pack
// first; the promotions index this list by payer tier, so its order is fixed), the level
// skip, and the thirteen ids registered with the store (the sale handful has no item).
#include <memory>
#include <string>
#include <vector>

#include "economy/StoreItem.h"

class IStoreService;

class PurchaseItemsProvider {
public:
    static constexpr const char* Prefix = "com.zentaro.games.glimmo.";
    static constexpr const char* IDPurchaseStarterPack = "com.zentaro.games.glimmo.sale.coins.starterpack";
    static constexpr const char* SkipIdStore = "com.zentaro.games.glimmo.skiplevel";
    static constexpr const char* HandfulId = "com.zentaro.games.glimmo.sale.coins.handful";

    PurchaseItemsProvider();

    const std::vector<std::shared_ptr<StoreItem>>& StoreItems() const { return _storeItems; }
    const std::vector<std::shared_ptr<StoreItem>>& SaleStoreItems() const { return _saleStoreItems; }
    const std::shared_ptr<StoreItem>& SkipStoreItem() const { return _skipStoreItem; }
    // StoreItems then SaleStoreItems (the skip item is not among them).
    const std::vector<std::shared_ptr<StoreItem>>& AllItems() const { return _allItems; }

    // The first buyable item with that id, or null.
    std::shared_ptr<StoreItem> GetItemById(const std::string& id) const;
    const std::vector<std::string>& GetConsumableIds() const { return _consumableIds; }
    bool ContainId(const std::string& id) const;

    // Puts the store's localised price texts in place of the built-in ones (regular, sale,
    // then skip; a product missing from the store or with an empty text keeps its own).
    void ApplyStorePrices(const IStoreService& store);

private:
    std::vector<std::string> _regularIds, _saleIds, _consumableIds;
    std::vector<std::shared_ptr<StoreItem>> _storeItems, _saleStoreItems, _allItems;
    std::shared_ptr<StoreItem> _skipStoreItem;
};
