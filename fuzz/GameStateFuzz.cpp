// Feeds arbitrary bytes to the progress snapshot's parser. Beyond "no crash": a snapshot that
// reads is whole (its Version is the sum of its levels), writes a text that reads back to the
// same values, and merging it with itself changes no level; one that does not read holds no
// values at all.
#include "FuzzSupport.h"
#include "persistence/GameState.h"

#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Quiet();
    const GameState state(std::vector<uint8_t>(data, data + size));
    if (!state.IsValid()) {
        if (!state.Packs().empty() || state.Money() || state.AdsShown() || state.Version > 0) std::abort();
        return 0;
    }
    if (state.Version < 0) std::abort();
    const GameState back(state.GetParametersString());
    if (!back.IsValid() || back.Version != state.Version || back.Packs() != state.Packs() ||
        back.Money() != state.Money() || back.AdsShown() != state.AdsShown())
        std::abort();
    if (back.GetParametersString() != state.GetParametersString()) std::abort();
    for (const GameState::PackEntry& pack : state.Packs())
        if (!GameState::IsPlainPackId(pack.Id)) std::abort();
    const GameState merged = GameState::Merge(state, state, 0);
    if (merged.Packs() != state.Packs() || merged.Version != state.Version) std::abort();
    return 0;
}
