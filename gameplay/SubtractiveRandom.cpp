/*
 * Fills a table of 55 values from the seed, then makes each number by subtracting two entries and
 * writing the result back. Each draw moves this shared state on, so the order of draws decides the
 * numbers.
 */
#include "gameplay/SubtractiveRandom.h"

#include <cmath>

namespace {

constexpr int32_t MBig = 2147483647;
constexpr int32_t MSeed = 161803398;

// Differences and sums on 32-bit two's-complement integers, wrapping as the generator's
// integers do (an overflow here is part of the sequence, not an error).
int32_t Sub(int32_t a, int32_t b) { return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b)); }
int32_t Add(int32_t a, int32_t b) { return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b)); }

} // namespace

SubtractiveRandom::SubtractiveRandom(int32_t seed) {
    // INT32_MIN has no positive counterpart, so it is mapped to MBig; seeds 5 and -5 give the same
    // sequence.
    const int32_t d = seed == INT32_MIN ? MBig : (seed < 0 ? -seed : seed);
    int32_t mj = Sub(MSeed, d);
    _seedArray[55] = mj;
    int32_t mk = 1;
    for (int i = 1; i < 55; ++i) {
        // 21 and 55 share no factor, so k takes each of 1 to 54 once (21, 42, 8, ...); slot 0
        // stays unused.
        const int k = (21 * i) % 55;
        _seedArray[k] = mk;
        mk = Sub(mj, mk);
        if (mk < 0) mk = Add(mk, MBig);
        mj = _seedArray[k];
    }
    for (int round = 0; round < 4; ++round) {
        for (int i = 1; i < 56; ++i) {
            _seedArray[i] = Sub(_seedArray[i], _seedArray[1 + (i + 30) % 55]);
            if (_seedArray[i] < 0) _seedArray[i] = Add(_seedArray[i], MBig);
        }
    }
    _inext = 0;
    _inextp = 21;
}

int32_t SubtractiveRandom::Next() {
    if (++_inext >= 56) _inext = 1;
    if (++_inextp >= 56) _inextp = 1;
    int32_t v = Sub(_seedArray[_inext], _seedArray[_inextp]);
    // MBig itself is lowered by one, which keeps Sample() below 1.
    if (v == MBig) --v;
    if (v < 0) v = Add(v, MBig);
    _seedArray[_inext] = v;
    return v;
}

double SubtractiveRandom::Sample() { return static_cast<double>(Next()) / 2147483647.0; }

int32_t SubtractiveRandom::Next(int32_t minValue, int32_t maxValue) {
    // The span of two int32_t values can exceed 32 bits. With 3, 7 and a sample of 0.5 the result
    // is 3 + floor(2.0) = 5.
    const int64_t range = static_cast<int64_t>(maxValue) - minValue;
    if (range <= 0) return minValue;
    return static_cast<int32_t>(minValue + static_cast<int64_t>(std::floor(Sample() * static_cast<double>(range))));
}
