/*
 * Holds the modes configuration in force and answers number lookups from it, with the built-in
 * document as fallback. A text from the settings or from a remote notice goes through SetConfig,
 * which parses and validates before it replaces anything, so a refused text leaves the earlier
 * document working. The typed getters and LevelReward all end in GetNumber. The table of required
 * properties decides what a document must contain to be accepted.
 */
#include "model/ModesSetting.h"

#include <climits>
#include <cmath>
#include <initializer_list>

#include "engine/Json.h"
#include "engine/Log.h"
#include "model/GameSettings.h"
#include "model/IModesConfigSource.h"

namespace {

constexpr const char* Tag = "ModesSetting";

// Ties a mode's key to the property names its object must hold. An initializer_list does not own
// its elements, so this suits constants with static lifetime such as Required, not values built
// locally and passed on.
struct ModeProperties {
    const char* Mode;
    std::initializer_list<const char*> Properties;
};

// What each mode's panel reads ("limit" takes its level reward from "basic").
const ModeProperties Required[] = {
    {ModesSettingKeys::Clicks, {"hint_count", "hint_cost", "radius", "level_reward"}},
    {ModesSettingKeys::LimitedErasure, {"max_count", "hint_count", "radius", "hint_cost"}},
    {ModesSettingKeys::Vacuum, {"hint_count", "hint_cost", "radius", "line_length", "level_reward"}},
    {ModesSettingKeys::Cleaner,
     {"hint_count", "hint_cost", "start_scale", "transparency_step", "max_clicks", "level_reward"}},
    {ModesSettingKeys::Cars, {"hint_count", "hint_cost", "level_reward"}},
    {ModesSettingKeys::Grid, {"hint_count", "hint_cost", "max_clicks", "level_reward"}},
    {ModesSettingKeys::Puzzle, {"hint_count", "hint_cost", "level_reward"}},
    {ModesSettingKeys::Puck, {"hint_count", "hint_cost", "radius", "line_length", "level_reward"}},
};

// A number, or a string holding a finite decimal number.
bool ReadNumber(const engine::Json& value, double& out) {
    // Passed to AsDouble as the fallback, so getting exactly this number back means the value
    // could not be read. It is far from any plausible setting, and out is left untouched in that
    // case.
    constexpr double NotRead = -1.2345e300;
    const double v = engine::AsDouble(value, NotRead);
    if (v == NotRead || !std::isfinite(v)) return false;
    out = v;
    return true;
}

} // namespace

const char* ModesSettingKeys::ForMode(GameModeController::GameMode mode) {
    using M = GameModeController::GameMode;
    switch (mode) {
    case M::Clicks: return Clicks;
    case M::LimitedErasure: return LimitedErasure;
    case M::Vacuum: return Vacuum;
    case M::Cars: return Cars;
    case M::Grid: return Grid;
    case M::Cleaner: return Cleaner;
    case M::Puzzle: return Puzzle;
    case M::Puck: return Puck;
    }
    // A value without a case gets the Clicks key, so a new mode needs a case in the switch as well
    // as a row in Required.
    return Clicks;
}

// Stops at the first missing mode or unreadable property and names it in the error. Extra modes
// and properties pass, and a number written as text, such as "10", counts as well as 10.
bool ModesSetting::Validate(const engine::Json& config, std::string* error) {
    auto fail = [&](std::string why) {
        if (error) *error = std::move(why);
        return false;
    };
    if (!config.is_object()) return fail("modes configuration is not a JSON object");
    for (const auto& req : Required) {
        const engine::Json* mode = engine::FindMember(config, req.Mode);
        if (!mode || !mode->is_object()) return fail(std::string("mode \"") + req.Mode + "\" is missing");
        for (const char* prop : req.Properties) {
            const engine::Json* value = engine::FindMember(*mode, prop);
            double number = 0;
            if (!value || !ReadNumber(*value, number))
                return fail(std::string("\"") + req.Mode + "\".\"" + prop + "\" is missing or not a number");
        }
    }
    return true;
}

bool ModesSetting::ValidateText(std::string_view json, std::string* error) {
    std::string parseError;
    auto parsed = engine::ParseJson(json, &parseError);
    if (!parsed) {
        if (error) *error = "modes configuration is not JSON: " + parseError;
        return false;
    }
    return Validate(*parsed, error);
}

// The built-in document is dereferenced straight after parsing, so BuiltInModesConfig must stay
// valid JSON. Subscribing comes last, after the first configuration has been set, so a notice
// finds the object ready.
ModesSetting::ModesSetting(const GameSettings& settings, IModesConfigSource* remoteConfig)
    : _builtIn(std::make_unique<engine::Json>(*engine::ParseJson(BuiltInModesConfig))), _remoteConfig(remoteConfig) {
    if (!SetConfig(settings.modesConfig)) {
        engine::Log::Error(Tag, "built-in modes configuration rejected; using the code's own");
        SetConfig(BuiltInModesConfig);
    }
    if (_remoteConfig) {
        // The handler captures this and so must not run once the object is gone; _configUpdated
        // keeps the subscription with the object. The constructor does not read the remote text
        // itself; that happens when the handler runs.
        _configUpdated = _remoteConfig->SubscribeConfigUpdated([this] { SetConfig(_remoteConfig->ModesConfig()); });
    }
}

// A unique_ptr needs the complete type to delete its object, and engine/Json.h is included here.
ModesSetting::~ModesSetting() = default;

bool ModesSetting::SetConfig(std::string_view json) {
    std::string error;
    auto parsed = engine::ParseJson(json, &error);
    if (!parsed) {
        engine::Log::Error(Tag, "modes configuration is not JSON, kept the one in force: " + error);
        return false;
    }
    if (!Validate(*parsed, &error)) {
        engine::Log::Error(Tag, "modes configuration rejected, kept the one in force: " + error);
        return false;
    }
    // Reached only after both checks have passed. Replacing the document destroys the old one, so
    // a pointer obtained from Find must not be kept across a SetConfig.
    _setting = std::make_unique<engine::Json>(std::move(*parsed));
    _settingJson = std::string(json);
    return true;
}

const engine::Json* ModesSetting::Find(const engine::Json& config, std::string_view mode,
                                       std::string_view property) const {
    const engine::Json* m = engine::FindMember(config, mode);
    return m ? engine::FindMember(*m, property) : nullptr;
}

double ModesSetting::GetNumber(std::string_view mode, std::string_view property, bool* found) const {
    double value = 0;
    // The document in force goes first. Validate covers only the properties listed in Required, so
    // for others the built-in document can still supply the value; when neither has it, the result
    // is 0 with *found false.
    for (const engine::Json* config : {_setting.get(), _builtIn.get()}) {
        if (!config) continue;
        const engine::Json* v = Find(*config, mode, property);
        if (v && ReadNumber(*v, value)) {
            *found = true;
            return value;
        }
    }
    *found = false;
    engine::Log::Error(Tag, "no value for \"" + std::string(mode) + "\".\"" + std::string(property) + "\"");
    return 0;
}

template <>
double ModesSetting::Get<double>(std::string_view mode, std::string_view property) const {
    // GetNumber writes through this pointer without a null test, so it is passed although the flag
    // is not used here.
    bool found = false;
    return GetNumber(mode, property, &found);
}

template <>
float ModesSetting::Get<float>(std::string_view mode, std::string_view property) const {
    return static_cast<float>(Get<double>(mode, property));
}

template <>
int ModesSetting::Get<int>(std::string_view mode, std::string_view property) const {
    bool found = false;
    // Rounds to the nearest integer with halves away from zero: 2.5 gives 3 and -2.5 gives -3.
    const double v = std::round(GetNumber(mode, property, &found));
    // Clamped before the cast, because converting a double outside the range of int is undefined
    // behaviour; 3e9 gives INT_MAX.
    if (v >= static_cast<double>(INT_MAX)) return INT_MAX;
    if (v <= static_cast<double>(INT_MIN)) return INT_MIN;
    return static_cast<int>(v);
}

int ModesSetting::LevelReward(GameModeController::GameMode mode) const {
    // Required asks for no level reward under LimitedErasure and the built-in document has none
    // there, so a lookup under its own key could end in a logged miss and 0.
    const char* key = mode == GameModeController::GameMode::LimitedErasure ? ModesSettingKeys::Clicks
                                                                           : ModesSettingKeys::ForMode(mode);
    return Get<int>(key, ModesSettingKeys::LevelReward);
}
