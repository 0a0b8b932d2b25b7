/*
 * Keeps the language in use, its table and its number format, and answers text lookups from them.
 * The constructor and both switching methods go through Use, so these three change together, and
 * listeners are told only afterwards. A lookup finds the key's entry in the current table, renders
 * it with the arguments and falls back to the bracketed key when there is no entry or rendering
 * fails.
 */
#include "localization/LocalizationController.h"

#include "engine/Log.h"
#include "localization/IActualLanguageProvider.h"
#include "localization/ILocalizationProvider.h"
#include "localization/LanguageData.h"
#include "localization/LocalizationHelper.h"

namespace {
constexpr const char* Tag = "LocalizationController";
}

LocalizationController::LocalizationController(const ILocalizationProvider& provider,
                                               IActualLanguageProvider& languageProvider)
    : _provider(provider), _languageProvider(languageProvider) {
    // The default comes first because it is the fallback for a wanted language that is not
    // supported.
    _default = _provider.GetDefaultLanguage();
    const SystemLanguage actual = _provider.SupportedLanguage(_languageProvider.GetActualLanguage(), _default);
    _defaultTable = Load(_default);
    // When both languages are the same they share one table instead of asking the provider twice.
    Use(actual, actual == _default ? _defaultTable : Load(actual));
    _languageProvider.SetActualLanguage(_actual);
}

std::shared_ptr<const LanguageData> LocalizationController::Load(SystemLanguage language) const {
    auto table = _provider.GetLocalization(language);
    // An empty table stands in for a missing one, so _actualTable can be dereferenced without a
    // null check.
    return table ? table : std::make_shared<const LanguageData>();
}

void LocalizationController::Use(SystemLanguage language, std::shared_ptr<const LanguageData> table) {
    _actual = language;
    _actualTable = std::move(table);
    _numbers = NumberFormat::ForLanguage(language);
}

std::vector<SystemLanguage> LocalizationController::GetLanguagesList() const { return _provider.GetLanguagesList(); }

bool LocalizationController::IsExist(SystemLanguage language) const { return _provider.IsExist(language); }

void LocalizationController::SetLanguage(SystemLanguage language) {
    if (!_provider.IsExist(language) || language == _actual) return;
    Use(language, Load(language));
    // Raised after Use, so a listener that looks up its text again gets the new language.
    OnLanguageChange.Invoke();
}

// Uses the default table kept since construction. Unlike SetLanguage, it raises the event even
// when the default is already in use.
void LocalizationController::ResetLanguage() {
    Use(_default, _defaultTable);
    OnLanguageChange.Invoke();
}

void LocalizationController::WarnIfEmpty(const std::string& key, const std::string& text) const {
    if (text.empty() && _provider.LogIfValueIsNull())
        engine::Log::Write(Tag, "Error for key : " + key + ", language : " + LocalizationHelper::GetPlatformName(_actual));
}

std::string LocalizationController::GetFormatted(const std::string& key, const LocaleArgs& args) {
    if (key.empty()) return {};
    // The bracketed key is the starting value and is replaced only if the entry renders.
    std::string result = "[" + key + "]";
    if (const StringData* entry = _actualTable->Find(key)) {
        std::string error;
        if (auto view = entry->View(args, _numbers, &error)) result = std::move(*view);
        else engine::Log::Error(Tag, error + " key : " + key + ", language : " + LocalizationHelper::GetPlatformName(_actual));
    }
    // The bracketed key is never empty, so this warns only about an entry that rendered to
    // nothing.
    WarnIfEmpty(key, result);
    return result;
}

std::vector<std::string> LocalizationController::GetVariants(const std::string& key, const LocaleArgs& args) {
    if (key.empty()) return {std::string()};
    const StringData* entry = _actualTable->Find(key);
    if (!entry) return {"[" + key + "]"};
    std::vector<std::string> variants;
    for (size_t i = 0; i < entry->VariantCount(); ++i) {
        std::string error;
        auto view = entry->View(i, args, _numbers, &error);
        if (!view) {
            engine::Log::Error(Tag, error + " key : " + key + ", language : " + LocalizationHelper::GetPlatformName(_actual));
            // One failing variant discards those already rendered, and the caller gets the
            // bracketed key as the only item.
            return {"[" + key + "]"};
        }
        WarnIfEmpty(key, *view);
        variants.push_back(std::move(*view));
    }
    return variants;
}

bool LocalizationController::Has(const std::string& key) const { return _actualTable->Has(key); }
