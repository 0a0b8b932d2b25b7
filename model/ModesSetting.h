#pragma once
// The modes configuration in force: per reveal mode, its tunables (free taps, tap price,
// level reward, radius, ...). Starts as the built-in text and is replaced by the remote one
// on every remote-configuration update; the mode panels read it when a level starts, so a
// new configuration applies from the next level on.
#include <memory>
#include <string>
#include <string_view>

#include "engine/Event.h"
#include "engine/JsonFwd.h"
#include "model/GameModeController.h"

struct GameSettings;
class IModesConfigSource;

struct ModesSettingKeys {
    static constexpr const char* Clicks = "basic";
    static constexpr const char* LimitedErasure = "limit";
    static constexpr const char* Vacuum = "cleaner";
    static constexpr const char* Cars = "cars";
    static constexpr const char* Grid = "net";
    static constexpr const char* Cleaner = "wiper";
    static constexpr const char* Puzzle = "puzzle";
    static constexpr const char* Puck = "puck";

    static constexpr const char* HintCount = "hint_count";
    static constexpr const char* LevelReward = "level_reward";
    static constexpr const char* HintCost = "hint_cost";
    static constexpr const char* Radius = "radius";
    static constexpr const char* MaxCount = "max_count";
    static constexpr const char* LineLength = "line_length";
    static constexpr const char* StartScale = "start_scale";
    static constexpr const char* MaxClicks = "max_clicks";
    static constexpr const char* TransparencyStep = "transparency_step";

    // The configuration key of a mode (note Vacuum -> "cleaner", Cleaner -> "wiper").
    static const char* ForMode(GameModeController::GameMode mode);
};

class ModesSetting {
public:
    // Parses the built-in configuration (settings.modesConfig; when that is unusable, the
    // code's own built-in text, logged) and, with a remote configuration, takes its
    // ModesConfig on every update.
    explicit ModesSetting(const GameSettings& settings, IModesConfigSource* remoteConfig = nullptr);
    ~ModesSetting();
    ModesSetting(const ModesSetting&) = delete;
    ModesSetting& operator=(const ModesSetting&) = delete;

    // The property of a mode as T (int or double). A number or a numeric string reads the
    // same; an integer asked of a real value is rounded. A mode or property missing from the
    // configuration in force falls back to the built-in configuration, then to 0 (logged).
    template <typename T>
    T Get(std::string_view mode, std::string_view property) const;

    // The level-reward figure of a mode's panel: limited erasure shows the one of "basic".
    int LevelReward(GameModeController::GameMode mode) const;

    // Replaces the configuration when the text is valid (see Validate); otherwise keeps the
    // one in force, logs the reason and returns false.
    bool SetConfig(std::string_view json);
    const std::string& ConfigText() const { return _settingJson; }

    // Whether a parsed configuration holds, for every mode key, an object with every property
    // that mode reads as a number or a numeric string. *error names the first gap.
    static bool Validate(const engine::Json& config, std::string* error = nullptr);
    static bool ValidateText(std::string_view json, std::string* error = nullptr);

private:
    const engine::Json* Find(const engine::Json& config, std::string_view mode, std::string_view property) const;
    double GetNumber(std::string_view mode, std::string_view property, bool* found) const;

    std::unique_ptr<engine::Json> _setting;  // the configuration in force
    std::unique_ptr<engine::Json> _builtIn;  // fallback for missing entries
    std::string _settingJson;
    IModesConfigSource* _remoteConfig = nullptr;
    engine::Subscription _configUpdated;
};

template <>
int ModesSetting::Get<int>(std::string_view mode, std::string_view property) const;
template <>
double ModesSetting::Get<double>(std::string_view mode, std::string_view property) const;
template <>
float ModesSetting::Get<float>(std::string_view mode, std::string_view property) const;
