/*
 * Answers which languages are available and hands out their tables, all from the settings given at
 * construction. The public lookups go through Find or repeat its rule that a source without use
 * set does not exist. Asking for an absent table logs an error and yields null, so callers must
 * check the result.
 */
#include "localization/LocalizationProvider.h"

#include <algorithm>

#include "engine/Log.h"
#include "localization/LanguageData.h"
#include "localization/LocalizationHelper.h"

LocalizationProvider::LocalizationProvider(LanguageSettings settings) : _settings(std::move(settings)) {}

// The first usable match wins when a language is listed twice. The pointer refers into _settings
// and is owned by it.
const LanguageSource* LocalizationProvider::Find(SystemLanguage language) const {
    for (const auto& source : _settings.languageItems)
        if (source.use && source.lang == language) return &source;
    return nullptr;
}

bool LocalizationProvider::IsExist(SystemLanguage language) const { return Find(language) != nullptr; }

// The default is returned unchecked; it may itself have no table.
SystemLanguage LocalizationProvider::SupportedLanguage(SystemLanguage language, SystemLanguage defaultLanguage) const {
    return IsExist(language) ? language : defaultLanguage;
}

std::shared_ptr<const LanguageData> LocalizationProvider::GetLocalization(SystemLanguage language) const {
    const LanguageSource* source = Find(language);
    if (!source) {
        engine::Log::Error("LocalizationProvider",
                           "File from language " + LocalizationHelper::GetPlatformName(language) + " is not exist");
        return nullptr;
    }
    // A source without a table counts as an empty one.
    return source->language ? source->language : std::make_shared<const LanguageData>();
}

std::vector<SystemLanguage> LocalizationProvider::GetLanguagesList() const {
    std::vector<SystemLanguage> list;
    // A language listed twice keeps only its first position.
    for (const auto& source : _settings.languageItems)
        if (source.use && std::find(list.begin(), list.end(), source.lang) == list.end()) list.push_back(source.lang);
    return list;
}
