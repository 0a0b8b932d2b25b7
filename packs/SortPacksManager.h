#pragma once
// The order of the catalogue list: packs on sale first, by the rank of their type in the
// configured type order (a type the order lacks ranks last; packs of one rank keep their
// order); then owned packs, most recently opened first, never-opened ones last, ties by id
// in ordinal order.
#include <memory>
#include <vector>

class Pack;
class SaveManager;

class SortPacksManager {
public:
    // typeValue: pack type numbers in display order (Setting::SortirovkaPack).
    SortPacksManager(std::vector<int> typeValue, SaveManager& saveManager);

    void SortPacks(std::vector<std::shared_ptr<Pack>>& packs) const;
    // Position of the type in the order; the order's length when it is missing.
    int Rank(int type) const;

private:
    std::vector<int> _typeValue;
    SaveManager& _saveManager;
};
