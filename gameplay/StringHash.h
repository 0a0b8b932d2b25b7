#pragma once
// The string hash that seeds a pack's filler letters: two interleaved "times 33, xor" hashes
// over the UTF-16 code units of the pack id, combined with a fixed multiplier, all in 32-bit
// two's-complement arithmetic. It must never change: the letters of every level depend on it.
#include <cstdint>
#include <string_view>

class StringHash {
public:
    static int32_t Of(std::string_view utf8);
    static int32_t OfUtf16(std::u16string_view units);
    // hash(id) + level with 32-bit wrap-around: the seed of a level's filler letters.
    static int32_t LevelSeed(std::string_view packId, int32_t level);
};
