#include "model/GameRandom.h"

#include <chrono>

GameRandom::GameRandom() : _shared(std::random_device{}()) {}

void GameRandom::Seed(uint32_t seed) {
    _shared.seed(seed);
    // A second stream, so that shuffles do not move when a game choice is added or removed.
    _shuffleSeeds.emplace(seed ^ 0x9E3779B9u);
}

double GameRandom::Unit() { return std::uniform_real_distribution<double>(0.0, 1.0)(_shared); }

std::function<double()> GameRandom::UnitSource() {
    return [this] { return Unit(); };
}

int32_t GameRandom::NextShuffleSeed() {
    if (_shuffleSeeds) return static_cast<int32_t>((*_shuffleSeeds)() & 0x7FFFFFFF);
    return static_cast<int32_t>(std::chrono::steady_clock::now().time_since_epoch().count() & 0x7FFFFFFF);
}
