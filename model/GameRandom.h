#pragma once
// The game's random sources for one run, reached through the application context: the shared
// generator behind every game choice (sounds, cheers, modes, robots, letter choices) and the
// seeds of the letter grid's shuffle generator. Unseeded, the shared generator starts from the
// system's entropy and each shuffle seed comes from the steady clock, as a player's run should;
// Seed() fixes both, so that a scripted run repeats exactly (the settings file's "random_seed").
// The seeded subtractive generator of the filler letters is not here: its draws are fixed by
// the level and must repeat whatever the seed.
#include <cstdint>
#include <functional>
#include <optional>
#include <random>

class GameRandom {
public:
    GameRandom();

    void Seed(uint32_t seed);
    bool IsSeeded() const { return _shuffleSeeds.has_value(); }

    std::mt19937& Shared() { return _shared; }
    // A uniform draw in [0, 1) from the shared generator.
    double Unit();
    // Unit() as a callable for components that take their random source; it refers to this
    // object, which outlives every component of the run.
    std::function<double()> UnitSource();
    // The seed of a new shuffle generator (non-negative, as the subtractive generator wants).
    int32_t NextShuffleSeed();

private:
    std::mt19937 _shared;
    std::optional<std::mt19937> _shuffleSeeds;
};
