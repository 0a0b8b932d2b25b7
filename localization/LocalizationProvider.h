/*
 * Declares the provider that owns a copy of the language settings and answers the localization
 * interface from it. The settings are set once by the constructor and only read afterwards, so
 * lookups need no refresh.
 */
#pragma once
// The tables of a LanguageSettings: only the sources with use set, in their order.
#include "localization/ILocalizationProvider.h"
#include "localization/LanguageSettings.h"

class LocalizationProvider final : public ILocalizationProvider {
public:
    explicit LocalizationProvider(LanguageSettings settings);

    bool IsExist(SystemLanguage language) const override;
    SystemLanguage SupportedLanguage(SystemLanguage language, SystemLanguage defaultLanguage) const override;
    std::shared_ptr<const LanguageData> GetLocalization(SystemLanguage language) const override;
    std::vector<SystemLanguage> GetLanguagesList() const override;
    bool LogIfValueIsNull() const override { return _settings.logIfValueIsNull; }
    SystemLanguage GetDefaultLanguage() const override { return _settings.defaultLang; }

    // Holds every source, including those without use set, which the other methods pass over.
    const LanguageSettings& Settings() const { return _settings; }

private:
    // Null when no usable source has this language.
    const LanguageSource* Find(SystemLanguage language) const;
    LanguageSettings _settings;
};
