#pragma once
// The string tables and their controller, made once by the application context. The
// localized text components find the controller through Instance() unless they are given
// one; Instance() is the live object (none once it is destroyed), so nothing outlives its
// context.
//
// Wiring in the application context (members in this order, so each outlives its users):
//   LanguageManager languageManager{saveManager, &analytics.Analytics()};
//   saveManager.SetLanguageProvider([&] { return languageManager.CurrentLanguage(); });
//   Localization localization{LanguageSettings::LoadTables(), languageManager};
//   languageManager.SetLanguageController(&localization.Controller());
//   LocalizeManager localizeManager{localization.Controller(), sharedRandom};
// and before destruction: languageManager.SetLanguageController(nullptr).
#include "localization/LanguageSettings.h"
#include "localization/LocalizationController.h"
#include "localization/LocalizationProvider.h"

class IActualLanguageProvider;

class Localization {
public:
    // languageProvider (the LanguageManager) must outlive this object.
    Localization(LanguageSettings settings, IActualLanguageProvider& languageProvider);
    ~Localization();
    Localization(const Localization&) = delete;
    Localization& operator=(const Localization&) = delete;

    LocalizationController& Controller() { return _controller; }
    const LocalizationProvider& Provider() const { return _provider; }

    // The first live instance, or null.
    static Localization* Instance();

private:
    LocalizationProvider _provider;
    LocalizationController _controller;
};
