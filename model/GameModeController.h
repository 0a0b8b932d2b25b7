#pragma once
// The eight reveal modes, the mode of the level in hand and the weekly event's random draw.
// One instance lives in the application context; the level flow sets the mode at each level
// start and the picture, the mode panels, the tap-state keys and analytics read it.
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

struct GameSettings;

class GameModeController {
public:
    enum class GameMode : int {
        Clicks = 0,
        LimitedErasure = 1,
        Vacuum = 2,
        Cars = 3,
        Grid = 4,
        Cleaner = 5,
        Puzzle = 6,
        Puck = 7,
    };
    static constexpr int ModeCount = 8;

    // A uniform random number in [0, 1]; the shared game generator in production.
    using UnitRandom = std::function<double()>;

    GameMode CurrentMode() const { return _currentMode; }
    void SetMode(GameMode mode) { _currentMode = mode; }

    // Walks the modes 0..7, skipping those in previousModes or setting.turnedOffInEvent; each
    // mode not skipped becomes the answer and ends the walk when a fresh draw r <= 1/8. The
    // last mode not skipped takes the remaining chance; with every mode skipped the answer is
    // Vacuum. A missing random source counts as always drawing 1 (no early stop).
    static GameMode GetRandomMode(const GameSettings& setting, const std::vector<int>& previousModes,
                                  const UnitRandom& random);

    // The mode with that number, nullopt outside 0..7 (stored or remote values are checked so).
    static std::optional<GameMode> FromInt(int64_t value);
    // The enumeration's spelling ("Clicks", "LimitedErasure", ...), used in preference keys.
    static std::string_view Name(GameMode mode);
    static std::vector<GameMode> AllModes();

private:
    GameMode _currentMode = GameMode::LimitedErasure;
};
