#pragma once
// The level plan of a mixed event week: level n of the week is level Level of pack PackId of
// entry n. The packs take turns in configuration order (entry i comes from pack i mod k);
// the level indexes 0..count-1 are then shuffled by swaps, so each pack gives about count / k
// levels at shuffled positions. The plan is stored in the preferences (randPack).
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "persistence/SaveManager.h"

class EventRandPackManager {
public:
    using RandLevel = SaveManager::RandLevel;

    // random: the run's shared generator (outlives this object).
    EventRandPackManager(int count, SaveManager& saveManager, std::mt19937& random);

    // Makes, stores and returns a new plan over the pack ids (empty for no packs).
    std::vector<RandLevel> GetNextPack(const std::vector<std::string>& packIds);
    // The stored plan; none when nothing usable is stored or it is shorter than the count.
    std::optional<std::vector<RandLevel>> GetCurrentPack() const;
    int Count() const { return _count; }

private:
    int _count;
    SaveManager& _saveManager;
    std::mt19937& _random;
};
