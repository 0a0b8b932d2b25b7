#pragma once
// What code can do with a localized text on screen.
#include <string>

#include "localization/LocaleArg.h"

class ILocalizedComponent {
public:
    virtual ~ILocalizedComponent() = default;
    // A literal text, no key.
    virtual void Set(const std::string& text) = 0;
    virtual void SetKey(const std::string& key) = 0;
    virtual void SetKeyFormat(const std::string& key, const LocaleArgs& params) = 0;
    virtual void SetFormat(const LocaleArgs& params) = 0;
};
