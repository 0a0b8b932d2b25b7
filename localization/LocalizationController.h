#pragma once
// Lookup in the interface language. Built once with the tables and the player's wanted
// language: the wanted language when it has a table, else the default; the wanted-language
// provider is then told which one is in use.
//
// A missing key shows as "[key]" (the default table is not consulted, so a gap is visible);
// a case entry whose number matches no expression, or that is looked up without its
// argument, is logged and shows as "[key]" too. Nothing here throws.
#include <memory>

#include "localization/ILocalizationController.h"
#include "localization/NumberFormat.h"

class IActualLanguageProvider;
class ILocalizationProvider;
class LanguageData;

class LocalizationController final : public ILocalizationController {
public:
    // Both must outlive the controller.
    LocalizationController(const ILocalizationProvider& provider, IActualLanguageProvider& languageProvider);

    std::vector<SystemLanguage> GetLanguagesList() const override;
    SystemLanguage GetActual() const override { return _actual; }
    SystemLanguage GetDefault() const override { return _default; }
    bool IsExist(SystemLanguage language) const override;
    // Switches and raises OnLanguageChange; a language without a table, or the one in use,
    // changes nothing.
    void SetLanguage(SystemLanguage language) override;
    void ResetLanguage() override;

    std::string Get(const std::string& key) override { return GetFormatted(key, {}); }
    std::string GetFormatted(const std::string& key, const LocaleArgs& args) override;
    std::vector<std::string> GetVariants(const std::string& key, const LocaleArgs& args) override;
    bool Has(const std::string& key) const override;

    // The table in use and how it writes numbers.
    const LanguageData& ActualTable() const { return *_actualTable; }
    const NumberFormat& Numbers() const { return _numbers; }

private:
    void Use(SystemLanguage language, std::shared_ptr<const LanguageData> table);
    std::shared_ptr<const LanguageData> Load(SystemLanguage language) const;
    void WarnIfEmpty(const std::string& key, const std::string& text) const;

    const ILocalizationProvider& _provider;
    IActualLanguageProvider& _languageProvider;
    SystemLanguage _default = SystemLanguage::English;
    SystemLanguage _actual = SystemLanguage::English;
    std::shared_ptr<const LanguageData> _defaultTable;
    std::shared_ptr<const LanguageData> _actualTable;
    NumberFormat _numbers;
};
