#include "ui/ManagerSingletons.h"


#include "analytics/AnalyticEvent.h"
#include "analytics/AnalyticKeys.h"
#include "analytics/AnalyticsController.h"
#include "config/FirebaseRemoteConfigController.h"
#include "config/FirebaseService.h"
#include "config/RemoteConfig.h"
#include "engine/Files.h"
#include "engine/Log.h"
#include "engine/Runtime.h"
#include "localization/LanguageManager.h"
#include "localization/LanguageSettings.h"
#include "localization/LocaleArg.h"
#include "localization/Localization.h"
#include "localization/LocalizeManager.h"
#include "persistence/MoneyManager.h"
#include "persistence/SaveManager.h"
#include "persistence/SaveStateStorage.h"
#include "ui/AppServices.h"
#include "ui/ColorsPaletteController.h"
#include "ui/DialogController.h"
#include "ui/IAdBanner.h"
#include "ui/IPackPictures.h"
#include "ui/MainThreadDispatcher.h"
#include "ui/Sounds.h"
#include "ui/UiBuilder.h"

// The banner of the platform's ad service, until the advertising layer gives its own.
class ManagerSingletons::PlatformBanner : public IAdBanner {
public:
    explicit PlatformBanner(PlatformServices& platform) : _platform(platform) {}
    bool IsShowing() const override { return _platform.Ads && _platform.Ads->IsBannerShowing(); }
    void Hide() override {
        if (_platform.Ads) _platform.Ads->HideBanner("");
    }
    void Show() override {
        if (_platform.Ads) _platform.Ads->ShowBanner("");
    }

private:
    PlatformServices& _platform;
};

ManagerSingletons::ManagerSingletons() = default;

ManagerSingletons::~ManagerSingletons() {
    // The language setting outlives neither the tables nor this context.
    if (_languageManager) _languageManager->SetLanguageController(nullptr);
    if (_services && _services->SaveManager && _languageManager) _services->SaveManager->SetLanguageProvider({});
    _localizeManager.reset();
    _localization.reset();
    _languageManager.reset();
}

void ManagerSingletons::Configure(AppServices& services, ::ColorsPaletteController& palette) {
    _services = &services;
    ColorsPaletteController = &palette;
    Setting = &services.Setting;
    _ui = std::make_unique<UiBuilder>(palette);
    _platformBanner = std::make_unique<PlatformBanner>(services.Platform);
}

GameRandom& ManagerSingletons::Random() { return _services ? _services->Random : _ownRandom; }

void ManagerSingletons::AddServiceInstaller(std::function<void(ManagerSingletons&)> install) {
    if (install) _installers.push_back(std::move(install));
}

::SaveManager* ManagerSingletons::SaveManager() const { return _services ? _services->SaveManager.get() : nullptr; }
::FirebaseService* ManagerSingletons::FirebaseService() const { return _services ? _services->Firebase.get() : nullptr; }
::AnalyticsController* ManagerSingletons::Analytics() const {
    return _services ? _services->Analytics.get() : nullptr;
}
engine::Runtime& ManagerSingletons::Runtime() const { return *_services->Runtime; }
const AppSettings& ManagerSingletons::Settings() const { return _services->Settings; }
PlatformServices& ManagerSingletons::Platform() const { return _services->Platform; }
GameModeController& ManagerSingletons::Modes() const { return _services->Modes; }

void ManagerSingletons::Initialized() {
    if (_initialized) return;
    _initialized = true;
    AppServices& s = *_services;
    engine::Runtime& runtime = *s.Runtime;

    // 1. The keyed state storage, saved when the game goes to the background and on quit.
    _saveStateStorage = std::make_unique<::SaveStateStorage>(*s.Prefs);
    _saveStateStorage->Init();
    _saveStateStorage->AttachLifecycle(runtime.OnPause, runtime.OnQuit);

    // 2. The remote values: stored copies or built-in defaults, deployment overrides on top.
    _remoteConfig = std::make_unique<::RemoteConfig>(*s.Prefs, s.Setting);
    _remoteConfig->SetOverrides(s.Settings.RemoteOverrides);
    _remoteConfig->Init(_saveStateStorage.get());

    // 3. Purchases come with the coin store.

    // 4. The preferences gateway (made at start-up) and the coin balance over it; the
    //    language setting and the string tables.
    _money = std::make_unique<::MoneyManager>(*s.SaveManager);
    _languageManager = std::make_unique<::LanguageManager>(*s.SaveManager, Analytics() ? &Analytics()->Analytics() : nullptr);
    ::LanguageManager* language = _languageManager.get();
    s.SaveManager->SetLanguageProvider([language] { return language->CurrentLanguage(); });
    _localization = std::make_unique<::Localization>(LanguageSettings::LoadTables(), *_languageManager);
    _languageManager->SetLanguageController(&_localization->Controller());
    _localizeManager = std::make_unique<::LocalizeManager>(
        _localization->Controller(), Random().UnitSource());

    // 5. The advertising layer takes the remote values when it is there.

    // The analytics device id goes out once per install; the remote values' fetch waits for it.
    if (Analytics() && !s.SaveManager->IsSendDeviceId()) Analytics()->SendDeviceId(*s.SaveManager);

    // The synchroniser of the remote values over the SDK wrapper started by the loading scene.
    if (s.Firebase)
        _remoteSync = std::make_unique<::FirebaseRemoteConfigController>(
            *s.Firebase, *_remoteConfig, s.SaveManager.get(), runtime.Routines(), s.Settings.ServiceWaitSeconds,
            &runtime.OnPause);

    // Analytics of the shell's own happenings.
    if (DialogController)
        _subscriptions += DialogController->OnDialogEvent.Subscribe(
            [this](const DialogEvent& e) { TrackDialogEvent(e.Name, e.Pack, e.Shown); });
    if (Sounds) _subscriptions += Sounds->OnActivityChanged.Subscribe([this](bool on) { TrackSoundSwitch(on); });

    // 6. The services of the later screens, then the games service.
    InitServices();
}

void ManagerSingletons::InitServices() {
    // The games-service part activates the platform and signs in (it hears the result).
    for (auto& install : _installers) install(*this);
}

void ManagerSingletons::TrackDialogEvent(const std::string& name, const std::string& pack, bool shown) {
    ::AnalyticsController* analytics = Analytics();
    if (!analytics) return;
    AnalyticEventContainer event(AnalyticKeys::ShowDialog, AnalyticKeys::AppMetrica);
    event.Add("action", std::string(shown ? "show" : "close"));
    event.Add("name", name);
    if (!pack.empty()) event.Add("pack", pack);
    analytics->Analytics().TrackEvent(event, false);
}

void ManagerSingletons::TrackSoundSwitch(bool on) {
    ::AnalyticsController* analytics = Analytics();
    if (!analytics) return;
    AnalyticEventContainer event(AnalyticKeys::SettingsClickSound, AnalyticKeys::AppMetrica);
    event.Add(on ? "on" : "off", AnalyticValue{});
    analytics->Analytics().TrackEvent(event, false);
}

std::string ManagerSingletons::LocaleString(const std::string& key) const {
    if (_locale) return _locale(key);
    if (_localizeManager) return _localizeManager->LocaleString(key);
    return key;
}

std::string ManagerSingletons::LocaleStringParam(const std::string& key, const std::string& value) const {
    if (_locale) return _locale(key);
    if (_localizeManager) return _localizeManager->LocaleStringParam(key, LocaleArg(value));
    return key;
}

IAdBanner* ManagerSingletons::AdBanner() const { return _banner ? _banner : _platformBanner.get(); }

engine::Sprite ManagerSingletons::PackPicture(const std::string& urlOrName) const {
    return _packPictures ? _packPictures->PackPicture(urlOrName) : engine::Sprite();
}

void ManagerSingletons::SetPackPictures(std::unique_ptr<IPackPictures> pictures) { _packPictures = std::move(pictures); }
