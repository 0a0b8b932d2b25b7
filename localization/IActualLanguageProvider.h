#pragma once
// Where the string tables learn which language the player wants (LanguageManager).
#include "localization/SystemLanguage.h"

class IActualLanguageProvider {
public:
    virtual ~IActualLanguageProvider() = default;
    virtual SystemLanguage GetActualLanguage() = 0;
    virtual void SetActualLanguage(SystemLanguage language) = 0;
};
