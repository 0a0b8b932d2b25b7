#pragma once
// The interface language: which tables are offered, which one is in use, and switching.
#include <vector>

#include "engine/Event.h"
#include "localization/SystemLanguage.h"

class ILanguageController {
public:
    virtual ~ILanguageController() = default;

    // Raised after the interface language changed; listeners refresh their texts.
    engine::Event<> OnLanguageChange;

    // The offered languages in display order.
    virtual std::vector<SystemLanguage> GetLanguagesList() const = 0;
    virtual SystemLanguage GetActual() const = 0;
    virtual SystemLanguage GetDefault() const = 0;
    virtual bool IsExist(SystemLanguage language) const = 0;
    // Ignored for a language that is not offered.
    virtual void SetLanguage(SystemLanguage language) = 0;
    // Back to the default language.
    virtual void ResetLanguage() = 0;
};
