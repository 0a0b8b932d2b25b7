/*
 * Draws a reveal mode by walking the mode numbers, and converts between number, enumerator and
 * spelling. The draw, the range check and the full list all run from 0 to ModeCount - 1, so they
 * rely on the enumerators staying contiguous from 0. A drawn mode is only returned; the caller has
 * to pass it to SetMode.
 */
#include "model/GameModeController.h"

#include <algorithm>

#include "model/GameSettings.h"

GameModeController::GameMode GameModeController::GetRandomMode(const GameSettings& setting,
                                                               const std::vector<int>& previousModes,
                                                               const UnitRandom& random) {
    constexpr double Chance = 1.0 / ModeCount;
    GameMode result = GameMode::Vacuum;
    for (int i = 0; i < ModeCount; ++i) {
        const auto mode = static_cast<GameMode>(i);
        if (std::find(previousModes.begin(), previousModes.end(), i) != previousModes.end()) continue;
        const auto& off = setting.turnedOffInEvent;
        if (std::find(off.begin(), off.end(), mode) != off.end()) continue;
        // Assigned before the draw, so the last mode not skipped stands when no draw ends the
        // walk. With nothing skipped, Clicks comes out with chance 1/8, LimitedErasure with 7/8 *
        // 1/8, and Puck with (7/8)^7, about 0.39.
        result = mode;
        const double r = random ? random() : 1.0;
        if (r <= Chance) break;
    }
    return result;
}

std::optional<GameModeController::GameMode> GameModeController::FromInt(int64_t value) {
    if (value < 0 || value >= ModeCount) return std::nullopt;
    return static_cast<GameMode>(value);
}

std::string_view GameModeController::Name(GameMode mode) {
    switch (mode) {
    case GameMode::Clicks: return "Clicks";
    case GameMode::LimitedErasure: return "LimitedErasure";
    case GameMode::Vacuum: return "Vacuum";
    case GameMode::Cars: return "Cars";
    case GameMode::Grid: return "Grid";
    case GameMode::Cleaner: return "Cleaner";
    case GameMode::Puzzle: return "Puzzle";
    case GameMode::Puck: return "Puck";
    }
    // Reached only by a value outside the enumeration, which a cast can produce.
    return "Clicks";
}

std::vector<GameModeController::GameMode> GameModeController::AllModes() {
    std::vector<GameMode> all;
    for (int i = 0; i < ModeCount; ++i) all.push_back(static_cast<GameMode>(i));
    return all;
}
