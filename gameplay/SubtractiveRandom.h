#pragma once
// The seeded generator behind the filler letters and the shuffles: Knuth's subtractive
// generator in its Numerical Recipes form, on 32-bit integers. The same seed gives the same
// numbers on every device and every run, which is what makes a level show the same letters
// each time it is opened; so every step here is fixed, down to the 32-bit wrap-around of its
// subtractions.
#include <array>
#include <cstdint>

class SubtractiveRandom {
public:
    explicit SubtractiveRandom(int32_t seed);

    // The next raw value, 0 to 2147483646.
    int32_t Next();
    // A value in [0, 1): the raw value over 2147483647.
    double Sample();
    // minValue + floor(Sample() * (maxValue - minValue)); minValue when the range is empty.
    int32_t Next(int32_t minValue, int32_t maxValue);

private:
    std::array<int32_t, 56> _seedArray{};
    int _inext = 0;
    int _inextp = 21;
};
