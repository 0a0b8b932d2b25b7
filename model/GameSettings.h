#pragma once
// Built-in tunables of the reveal modes, with the built-in modes configuration.
#include <string>
#include <vector>

#include "model/GameModeController.h"

// A cover image for one reveal mode (a resource path below the content folder).
struct PanelImage {
    GameModeController::GameMode mode = GameModeController::GameMode::Clicks;
    std::string image;
};

// The built-in modes configuration: every mode key with every property its mode reads. The
// content folder ships the same document as modesConfig.json.
inline constexpr const char* BuiltInModesConfig = R"({
  "basic": {"hint_count": 5, "hint_cost": 10, "radius": 60, "level_reward": 3},
  "limit": {"max_count": 10, "hint_count": 3, "radius": 40, "hint_cost": 10},
  "cleaner": {"hint_count": 3, "hint_cost": 10, "radius": 30, "line_length": 120, "level_reward": 3},
  "cars": {"hint_count": 2, "hint_cost": 10, "level_reward": 3},
  "net": {"hint_count": 2, "hint_cost": 10, "max_clicks": 4, "level_reward": 3},
  "wiper": {"hint_count": 3, "hint_cost": 10, "start_scale": 50, "transparency_step": 0.2, "max_clicks": 4, "level_reward": 3},
  "puzzle": {"hint_count": 5, "hint_cost": 10, "level_reward": 3},
  "puck": {"hint_count": 4, "hint_cost": 10, "radius": 30, "line_length": 300, "level_reward": 3}
})";

struct GameSettings {
    std::string modesConfig = BuiltInModesConfig;
    float animShuffleTime = 0.35f;
    float circleAnimTime = 0.25f;
    float bigRadius = 200.0f;
    int carsHeight = 6;
    int gridLinesCount = 13;
    int vacuumDotsCount = 3;
    float vacuumStepTime = 1.0f;
    float vacuumRotTime = 0.5f;
    float cleanerAnimTime = 1.0f;
    float puzzleAnimTime = 0.3f;
    std::vector<PanelImage> modeSpritesBack;
    std::vector<PanelImage> modeSpritesFront;
    // Modes never drawn for the weekly event.
    std::vector<GameModeController::GameMode> turnedOffInEvent;
};
