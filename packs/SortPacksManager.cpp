/*
 * Reorders the pack list in place by gathering each pack's sort keys once and comparing those.
 */
#include "packs/SortPacksManager.h"

#include <algorithm>
#include <string>
#include <tuple>

#include "packs/Pack.h"
#include "persistence/SaveManager.h"

SortPacksManager::SortPacksManager(std::vector<int> typeValue, SaveManager& saveManager)
    : _typeValue(std::move(typeValue)), _saveManager(saveManager) {}

int SortPacksManager::Rank(int type) const {
    const auto it = std::find(_typeValue.begin(), _typeValue.end(), type);
    return static_cast<int>(it - _typeValue.begin());
}

void SortPacksManager::SortPacks(std::vector<std::shared_ptr<Pack>>& packs) const {
    // The keys are read once per pack (click dates come from the store), then sorted.
    struct Keyed {
        std::shared_ptr<Pack> P;
        bool Owned;
        int TypeRank;
        DateTime Clicked;
    };
    std::vector<Keyed> keyed;
    keyed.reserve(packs.size());
    for (auto& p : packs) {
        // Null entries are dropped, so the list can come back shorter.
        if (!p) continue;
        const bool owned = p->Purchased();
        // The minimum date is a filler for packs on sale: the comparison reaches Clicked only when
        // both packs are owned.
        keyed.push_back({p, owned, Rank(static_cast<int>(p->Type())),
                         owned ? _saveManager.GetPackClickDate(p->Id()) : DateTime::MinValue()});
    }
    std::stable_sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) {
        // Exactly one of the two is owned here, so this puts the one on sale first.
        if (a.Owned != b.Owned) return !a.Owned;
        if (!a.Owned) return a.TypeRank < b.TypeRank;
        if (a.Clicked != b.Clicked) return a.Clicked > b.Clicked;
        return a.P->Id() < b.P->Id();
    });
    // The pointers in keyed keep the packs alive while the list is empty.
    packs.clear();
    for (auto& k : keyed) packs.push_back(std::move(k.P));
}
