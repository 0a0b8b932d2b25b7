/*
 * Hashes text as UTF-16 units in unsigned arithmetic, so that wrap-around is well defined.
 */
#include "gameplay/StringHash.h"

#include "model/Utf8Text.h"

int32_t StringHash::OfUtf16(std::u16string_view units) {
    uint32_t h1 = 5381, h2 = 5381;
    for (size_t i = 0; i < units.size(); i += 2) {
        h1 = (h1 * 33u) ^ static_cast<uint32_t>(units[i]);
        // An odd length leaves h2 one unit short: "abc" feeds a and c to h1, and b to h2.
        if (i + 1 < units.size()) h2 = (h2 * 33u) ^ static_cast<uint32_t>(units[i + 1]);
    }
    return static_cast<int32_t>(h1 + h2 * 1566083941u);
}

int32_t StringHash::Of(std::string_view utf8) { return OfUtf16(Utf8Text::ToUtf16(utf8)); }

int32_t StringHash::LevelSeed(std::string_view packId, int32_t level) {
    return static_cast<int32_t>(static_cast<uint32_t>(Of(packId)) + static_cast<uint32_t>(level));
}
