#pragma once
// The shuffle of the letter grid: for every index i, swap items i and Next(0, length). The
// generator is one subtractive generator for the whole run, seeded when first used with the
// millisecond part of the clock; the application context owns it and tests pass their own.
#include <memory>
#include <utility>

#include "gameplay/SubtractiveRandom.h"

class CollectionExtension {
public:
    // Works on any sequence with size() and operator[] (a list of tiles, a string of letters).
    template <typename List>
    static void Shuffle(List& list, SubtractiveRandom& random) {
        const auto length = static_cast<int32_t>(list.size());
        for (int32_t i = 0; i < length; ++i) {
            const int32_t j = random.Next(0, length);
            std::swap(list[static_cast<size_t>(i)], list[static_cast<size_t>(j)]);
        }
    }

    // The millisecond part (0 to 999) of the current time.
    static int32_t ClockMilliseconds();
    // A generator seeded with ClockMilliseconds().
    static std::shared_ptr<SubtractiveRandom> CreateTimeSeeded();
};
