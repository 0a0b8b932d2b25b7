/*
 * Loads a pack's levels into memory once and builds a Level from an entry on each request. Loading
 * by pack id and loading from text both end in Load, which parses through ParsePackData and sets
 * _loaded only on success. Parsing keeps unusable entries; they are turned down later, when
 * LoadLevel is asked for their number.
 */
#include "model/LoadLevelsJson.h"

#include "engine/Files.h"
#include "engine/Json.h"
#include "engine/Log.h"

namespace {
constexpr const char* LogTag = "LoadLevelsJson";
} // namespace

LoadLevelsJson::LoadLevelsJson(LanguageSource language, std::string source)
    : _language(std::move(language)), _source(std::move(source)) {}

LoadLevelsJson::LoadLevelsJson(const std::string& path, LanguageSource language)
    : LoadLevelsJson(std::move(language), path) {
    // The id becomes part of a path, so it is checked before the path is built. On refusal the
    // loader stays empty, with _loaded false and the reason in _error.
    if (!engine::Files::IsPlainFileName(path)) {
        _error = "pack id '" + path + "' is not a plain folder name";
        engine::Log::Error(LogTag, _source + ": " + _error);
        return;
    }
    const std::string file = engine::Files::JoinPath(engine::Files::JoinPath(engine::Files::DataDir(), path),
                                                     std::string(Levels) + ".json");
    auto text = engine::Files::ReadFile(file);
    if (!text) {
        _error = "cannot read " + file;
        engine::Log::Error(LogTag, _source + ": " + _error + "; the pack has no levels");
        return;
    }
    Load(*text);
}

LoadLevelsJson LoadLevelsJson::FromText(std::string_view text, LanguageSource language, std::string source) {
    LoadLevelsJson loader(std::move(language), std::move(source));
    loader.Load(text);
    return loader;
}

bool LoadLevelsJson::ParsePackData(std::string_view text, PackData* data, std::string* error) {
    // Cleared first, so a failed parse leaves no levels from an earlier use of the same PackData.
    data->levels.clear();
    std::string parseError;
    auto json = engine::ParseJson(text, &parseError);
    if (!json) {
        if (error) *error = "not JSON: " + parseError;
        return false;
    }
    const engine::Json* levels = engine::FindMember(*json, Levels);
    if (!levels || !levels->is_array()) {
        if (error) *error = "no \"levels\" array";
        return false;
    }
    data->levels.reserve(levels->size());
    for (const auto& entry : *levels) {
        LevelData level;
        level.IsObject = entry.is_object();
        if (level.IsObject) {
            const engine::Json* name = engine::FindMember(entry, "name_card");
            if (name && name->is_string()) level.name_card = name->get<std::string>();
            const engine::Json* word = engine::FindMember(entry, "word");
            level.HasWordObject = word && word->is_object();
            if (level.HasWordObject) {
                for (auto it = word->begin(); it != word->end(); ++it) {
                    if (it.value().is_string()) level.word.emplace_back(it.key(), it.value().get<std::string>());
                }
            }
        }
        // Added even when unusable, so that the index stays the level number: with a bad entry at
        // 1, the entry at 2 is still level 2.
        data->levels.push_back(std::move(level));
    }
    return true;
}

void LoadLevelsJson::Load(std::string_view text) {
    std::string error;
    if (!ParsePackData(text, &_packData, &error)) {
        _error = error;
        engine::Log::Error(LogTag, _source + ": levels file is malformed (" + error + "); the pack has no levels");
        return;
    }
    _loaded = true;
}

std::optional<Level> LoadLevelsJson::LoadLevel(int numberLevel) const {
    // GetLevel indexes the vector without a check of its own and relies on this one. With no
    // levels loaded Count() is 0, so every number is refused.
    if (numberLevel < 0 || numberLevel >= Count()) return std::nullopt;
    return GetLevel(numberLevel);
}

std::optional<Level> LoadLevelsJson::GetLevel(int number) const {
    const LevelData& data = _packData.levels[static_cast<size_t>(number)];
    if (!data.IsObject || !data.name_card) {
        engine::Log::Error(LogTag, _source + ": level " + std::to_string(number) + " has no name_card");
        return std::nullopt;
    }
    // A loader without a language source asks for the fallback language directly.
    const std::string language = _language ? _language() : std::string(FallbackLanguage);
    auto find = [&](const std::string& code) -> const std::string* {
        // An empty word counts as missing: with "ru" empty and "en" set to "cat", a level in "ru"
        // plays "cat". The loop binds by reference because the returned address points into
        // _packData; a copy made per iteration would leave it dangling.
        for (const auto& [key, value] : data.word)
            if (key == code && !value.empty()) return &value;
        return nullptr;
    };
    const std::string* word = find(language);
    if (!word) {
        word = find(FallbackLanguage);
        if (!word) {
            for (const auto& [key, value] : data.word)
                if (!value.empty()) { word = &value; break; }
        }
        if (!word) {
            engine::Log::Error(LogTag, _source + ": level " + std::to_string(number) + " has no word at all");
            return std::nullopt;
        }
        engine::Log::Error(LogTag, _source + ": level " + std::to_string(number) + " has no '" + language +
                                       "' word; playing '" + *word + "' instead");
    }
    return Level(number, *data.name_card, *word);
}
