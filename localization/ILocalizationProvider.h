#pragma once
// The string tables that exist, and the choice of a fallback.
#include <memory>
#include <vector>

#include "localization/SystemLanguage.h"

class LanguageData;

class ILocalizationProvider {
public:
    virtual ~ILocalizationProvider() = default;
    virtual bool IsExist(SystemLanguage language) const = 0;
    // The language when it is offered, else defaultLanguage.
    virtual SystemLanguage SupportedLanguage(SystemLanguage language, SystemLanguage defaultLanguage) const = 0;
    // The table of an offered language; null (logged) for a language without one.
    virtual std::shared_ptr<const LanguageData> GetLocalization(SystemLanguage language) const = 0;
    virtual std::vector<SystemLanguage> GetLanguagesList() const = 0;
    virtual bool LogIfValueIsNull() const = 0;
    virtual SystemLanguage GetDefaultLanguage() const = 0;
};
