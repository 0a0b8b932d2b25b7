/*
 * Draws the level plan of a mixed week, stores it through the save manager and reads it back.
 */
#include "events/EventRandPackManager.h"

#include <utility>

EventRandPackManager::EventRandPackManager(int count, SaveManager& saveManager, std::mt19937& random)
    : _count(count), _saveManager(saveManager), _random(random) {}

std::vector<EventRandPackManager::RandLevel> EventRandPackManager::GetNextPack(const std::vector<std::string>& packIds) {
    // Also keeps the modulo below from dividing by zero and the distribution from getting an upper
    // bound under its lower one.
    if (packIds.empty() || _count <= 0) return {};
    std::vector<RandLevel> plan(static_cast<size_t>(_count));
    for (int i = 0; i < _count; ++i) plan[i] = {packIds[static_cast<size_t>(i) % packIds.size()], i};
    std::uniform_int_distribution<int> pick(0, _count - 1);
    // Swaps move the level indexes and leave PackId in place, so each index still occurs exactly
    // once.
    for (int j = 0; j < _count; ++j) std::swap(plan[j].Level, plan[pick(_random)].Level);
    _saveManager.SetRandPackPlan(plan);
    return plan;
}

std::optional<std::vector<EventRandPackManager::RandLevel>> EventRandPackManager::GetCurrentPack() const {
    auto plan = _saveManager.GetRandPackPlan();
    if (!plan || static_cast<int>(plan->size()) < _count) return std::nullopt;
    return plan;
}
