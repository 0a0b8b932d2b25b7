// Feeds arbitrary text to the modes configuration: validation must never crash, must agree
// with whether the configuration is taken, and every mode's property must then read as a
// number (a refused text keeps the configuration in force).
#include "FuzzSupport.h"
#include "engine/Json.h"
#include "model/GameSettings.h"
#include "model/ModesSetting.h"

#include <cmath>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Quiet();
    static const GameSettings settings;
    const std::string_view text = fuzz::Text(data, size);

    std::string error;
    const bool valid = ModesSetting::ValidateText(text, &error);
    if (!valid && error.empty()) std::abort();
    if (auto json = engine::ParseJson(text)) {
        if (ModesSetting::Validate(*json) != valid) std::abort();
    } else if (valid) {
        std::abort();
    }

    ModesSetting modes(settings);
    const std::string before = modes.ConfigText();
    if (modes.SetConfig(text) != valid) std::abort();
    if (!valid && modes.ConfigText() != before) std::abort();

    using K = ModesSettingKeys;
    for (const char* mode : {K::Clicks, K::LimitedErasure, K::Vacuum, K::Cars, K::Grid, K::Cleaner, K::Puzzle, K::Puck,
                             "unknown"}) {
        for (const char* property : {K::HintCount, K::LevelReward, K::HintCost, K::Radius, K::MaxCount, K::LineLength,
                                     K::StartScale, K::MaxClicks, K::TransparencyStep}) {
            (void)modes.Get<int>(mode, property);
            if (!std::isfinite(modes.Get<double>(mode, property))) std::abort();
            (void)modes.Get<float>(mode, property);
        }
    }
    for (int m = 0; m < GameModeController::ModeCount; ++m)
        (void)modes.LevelReward(static_cast<GameModeController::GameMode>(m));
    return 0;
}
