/*
 * Settles which language code is in force and passes each change on. CurrentLanguage replaces an
 * empty or unusable stored code, SetCurrentLanguage takes a new one, and both make the change
 * through Store, which reports, saves, switches the interface and then raises the event. Because
 * of this, even a plain read can write to the save and call listeners.
 */
#include "localization/LanguageManager.h"

#include "analytics/AnalyticKeys.h"
#include "analytics/AnalyticManager.h"
#include "engine/Log.h"
#include "localization/ILanguageController.h"
#include "localization/LocalizationHelper.h"
#include "persistence/SaveManager.h"

namespace {
constexpr const char* Tag = "LanguageManager";
LanguageManager* LiveInstance = nullptr;
} // namespace

LanguageManager::LanguageManager(SaveManager& saveManager, IAnalyticsManager* analytics)
    : _saveManager(saveManager), _analytics(analytics) {
    // A second manager leaves the first in place; when the first is destroyed Instance() gives
    // null, even if the second is still alive.
    if (!LiveInstance) LiveInstance = this;
}

LanguageManager::~LanguageManager() {
    if (LiveInstance == this) LiveInstance = nullptr;
}

LanguageManager* LanguageManager::Instance() { return LiveInstance; }

std::string LanguageManager::FirstRunLanguage(SystemLanguage device) {
    switch (device) {
    case SystemLanguage::French:
    case SystemLanguage::German:
    case SystemLanguage::Italian:
    case SystemLanguage::Portuguese:
    case SystemLanguage::Russian:
    case SystemLanguage::Spanish:
        return LocalizationHelper::GetLanguageCode(device);
    default:
        return LocalizationHelper::GetLanguageCode(SystemLanguage::English);
    }
}

std::string LanguageManager::CurrentLanguage() {
    const std::string stored = _saveManager.LocaleName();
    if (LocalizationHelper::IsContentLanguage(stored)) return stored;
    const std::string code = FirstRunLanguage(LocalizationHelper::GetSystemLanguage());
    if (stored.empty()) {
        // First run (or a fresh install): nothing was stored, so no change is reported.
        Store(code, false);
        // MainLanguage is written on this path and not in the branch below, so a bad stored code
        // does not alter the first-run record.
        _saveManager.SetMainLanguage(code);
    } else {
        engine::Log::Error(Tag, "Stored language \"" + stored + "\" is no content language; using \"" + code + "\"");
        // No change event is sent here, but the profile attribute still is.
        Store(code, false);
    }
    return code;
}

void LanguageManager::SetCurrentLanguage(const std::string& code) {
    if (!LocalizationHelper::IsContentLanguage(code)) {
        engine::Log::Error(Tag, "Refused language \"" + code + "\": the packs carry no words in it");
        return;
    }
    if (_saveManager.LocaleName() == code) return;
    Store(code, true);
}

void LanguageManager::Store(const std::string& code, bool reportChange) {
    // Read before SetLocaleName overwrites it, as the change event needs the previous code: "en"
    // to "de" reports from "en", to "de".
    const std::string old = _saveManager.LocaleName();
    if (_analytics) {
        if (reportChange && !old.empty()) {
            AnalyticEventContainer change(AnalyticKeys::SettingsChangeLang, AnalyticKeys::AppMetrica);
            change.Add(AnalyticKeys::FieldFrom, old);
            change.Add(AnalyticKeys::FieldTo, code);
            _analytics->TrackEvent(change);
        }
        _analytics->TrackProfile(AnalyticEventPlayer(AnalyticKeys::Language, AnalyticKeys::AllServices, code,
                                                     AnalyticEventPlayer::AttributeType::String));
    }
    // Saved before the controller and the listeners run, so one that calls CurrentLanguage() gets
    // the new code and does not start another Store.
    _saveManager.SetLocaleName(code);
    if (_controller) _controller->SetLanguage(LocalizationHelper::GetLanguage(code));
    OnCurrentLanguageChange.Invoke();
}

bool LanguageManager::MainLanguageEqualsCurrentLanguage() {
    const std::string current = CurrentLanguage(); // first: the first run records MainLanguage
    return _saveManager.MainLanguage() == current;
}

SystemLanguage LanguageManager::GetActualLanguage() { return LocalizationHelper::GetLanguage(CurrentLanguage()); }

std::vector<LanguageManager::LanguageChoice> LanguageManager::GetLanguageChoices() const {
    std::vector<LanguageChoice> choices;
    if (!_controller) return choices;
    for (SystemLanguage language : _controller->GetLanguagesList())
        choices.push_back({LocalizationHelper::GetLanguageCode(language), LocalizationHelper::GetLanguageName(language)});
    return choices;
}

std::string LanguageManager::InterfaceLanguageName() {
    // The controller may be using another language than the stored code, since SetLanguage ignores
    // languages that are not offered.
    return LocalizationHelper::GetLanguageName(_controller ? _controller->GetActual() : GetActualLanguage());
}
