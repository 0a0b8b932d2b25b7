/*
 * Loads three built-in JSON texts from a content folder into the settings record. Each file goes
 * through one helper that reads, parses and checks it. The parsed JSON serves for the check alone;
 * the field receives the file's text as it was read.
 */
#include "model/Setting.h"

#include "engine/Files.h"
#include "engine/Json.h"
#include "engine/Log.h"
#include "model/ModesSetting.h"

namespace {

// The file's text when it is JSON of the wanted shape (checked by accept), else nullopt.
template <typename Accept>
std::optional<std::string> ReadJsonText(const std::string& dir, const char* name, Accept accept) {
    const std::string path = engine::Files::JoinPath(dir, name);
    auto text = engine::Files::ReadFile(path);
    if (!text) {
        engine::Log::Write("Setting", std::string("built-in file missing: ") + path);
        return std::nullopt;
    }
    std::string error;
    auto json = engine::ParseJson(*text, &error);
    if (!json) {
        engine::Log::Error("Setting", std::string("built-in file is not JSON, kept the default: ") + path + ": " + error);
        return std::nullopt;
    }
    if (!accept(*json, error)) {
        engine::Log::Error("Setting", std::string("built-in file rejected, kept the default: ") + path + ": " + error);
        return std::nullopt;
    }
    return text;
}

} // namespace

bool Setting::LoadContentTexts(const std::string& contentDir) {
    auto isArray = [](const engine::Json& j, std::string& error) {
        if (j.is_array()) return true;
        error = "not a JSON array";
        return false;
    };
    // One failing file clears the flag but does not stop the rest, so a false result can still
    // mean that one or two of the texts were replaced.
    bool all = true;
    if (auto t = ReadJsonText(contentDir, "modesConfig.json",
                              [](const engine::Json& j, std::string& error) { return ModesSetting::Validate(j, &error); }))
        gameSettings.modesConfig = *t;
    else
        all = false;
    if (auto t = ReadJsonText(contentDir, "stageRewards.json", isArray)) stageRewards = *t;
    else all = false;
    if (auto t = ReadJsonText(contentDir, "eventConfig.json", isArray)) eventConfig = *t;
    else all = false;
    return all;
}
