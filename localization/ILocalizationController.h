#pragma once
// Text lookup in the interface language.
#include <string>
#include <vector>

#include "localization/ILanguageController.h"
#include "localization/LocaleArg.h"

class ILocalizationController : public ILanguageController {
public:
    // The key's text; "[key]" when the table lacks it, "" for an empty key.
    virtual std::string Get(const std::string& key) = 0;
    // The key's text formatted with the arguments (numbered placeholders, case forms).
    virtual std::string GetFormatted(const std::string& key, const LocaleArgs& args) = 0;
    // Every variant of the key's text, formatted; one element for a plain text, ["[key]"]
    // when the table lacks it or it cannot be formatted.
    virtual std::vector<std::string> GetVariants(const std::string& key, const LocaleArgs& args) = 0;
    virtual bool Has(const std::string& key) const = 0;
};
