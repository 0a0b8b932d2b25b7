#pragma once
// The application context: the single scene instance through which every controller and
// service of the game reaches the others. The main scene's builder wires the scene parts
// (dialog service, sounds, pools, palette, screens, back key, dispatcher, headers); its
// Initialized(), first in the start-up walk, builds the services in their fixed order:
// keyed state storage, remote values, (purchases), the preferences gateway and the coin
// balance, the remote-value synchroniser, then the services of the later screens (each
// installed by its game part; the games service's part signs in).
//
// Later subsystems register themselves here: the level flow with SetGameFlow, the main screen
// with SetMainScreen, the advertising layer's banner with SetAdBanner; SetLocaleProvider
// replaces the string tables (tests).
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/Event.h"
#include "engine/Texture.h"
#include "model/GameRandom.h"
#include "ui/IInitialized.h"
#include "ui/SceneSingleton.h"

namespace engine {
class Node;
class Runtime;
}
struct AppServices;
struct AppSettings;
struct PlatformServices;
struct Setting;
class AnalyticsController;
class ColorsPaletteController;
class DialogController;
class FirebaseRemoteConfigController;
class FirebaseService;
class GameModeController;
class HardwareButtons;
class LanguageManager;
class Localization;
class LocalizeManager;
class Header;
class IAdBanner;
class ICoinShop;
class IPackPictures;
class IVideoCoinShop;
class IPlayService;
class IGameFlow;
class IMainScreen;
class MainThreadDispatcher;
class MoneyManager;
class PoolController;
class RemoteConfig;
class SaveManager;
class SaveStateStorage;
class ScreensControllers;
class Sounds;
class UiBuilder;

class ManagerSingletons : public SceneSingleton<ManagerSingletons>, public IInitialized {
public:
    ManagerSingletons();
    ~ManagerSingletons() override;

    // --- wired in the scene ------------------------------------------------------------------
    ::DialogController* DialogController = nullptr;
    ::Setting* Setting = nullptr;
    ::Sounds* Sounds = nullptr;
    IMainScreen* MainController = nullptr; // the main screen
    IGameFlow* GameController = nullptr;   // the level flow
    ::PoolController* PoolController = nullptr;
    ::ColorsPaletteController* ColorsPaletteController = nullptr;
    ::ScreensControllers* ScreensControllers = nullptr;
    ::HardwareButtons* HardwareButtons = nullptr;
    ::MainThreadDispatcher* MainThreadDispatcher = nullptr;
    ::Header* MainHeader = nullptr;
    ::Header* GameHeader = nullptr;
    engine::Node* MainScreen = nullptr; // the screens' nodes, for the parts that fill them
    engine::Node* GameScreen = nullptr;

    // Gives the context the run's services; the builder calls it first.
    void Configure(AppServices& services, ::ColorsPaletteController& palette);

    // The start-up of the context (see the top of this file).
    void Initialized() override;
    bool IsInitialized() const { return _initialized; }
    // Runs after the context's own services are built, in the order added (game parts add
    // the services of their screens here).
    void AddServiceInstaller(std::function<void(ManagerSingletons&)> install);

    // --- created by Initialized (read-only to the rest of the game) --------------------------
    ::SaveStateStorage* saveStateStorage() const { return _saveStateStorage.get(); }
    ::RemoteConfig* remoteConfig() const { return _remoteConfig.get(); }
    ::SaveManager* SaveManager() const;
    ::MoneyManager* Money() const { return _money.get(); }
    ::FirebaseService* FirebaseService() const;
    ::FirebaseRemoteConfigController* RemoteConfigSync() const { return _remoteSync.get(); }
    ::AnalyticsController* Analytics() const;
    ::LanguageManager* LanguageManager() const { return _languageManager.get(); }
    ::LocalizeManager* LocalizeManager() const { return _localizeManager.get(); }

    // --- the run -------------------------------------------------------------------------------
    AppServices& Services() const { return *_services; }
    engine::Runtime& Runtime() const;
    const AppSettings& Settings() const;
    PlatformServices& Platform() const;
    GameModeController& Modes() const;
    UiBuilder& Ui() const { return *_ui; }
    // The run's random sources (the services' once configured; tests seed them).
    GameRandom& Random();
    // The shared generator for game choices.
    std::mt19937& SharedRandom() { return Random().Shared(); }

    // --- registration ----------------------------------------------------------------------
    void SetGameFlow(IGameFlow* flow) { GameController = flow; }
    void SetMainScreen(IMainScreen* screen) { MainController = screen; }
    void SetLocaleProvider(std::function<std::string(const std::string& key)> provider) {
        _locale = std::move(provider);
    }
    void SetAdBanner(IAdBanner* banner) { _banner = banner; }
    // The games service as the dialogs see it (null until its part registers).
    void SetPlayService(IPlayService* service) { _playService = service; }
    IPlayService* PlayService() const { return _playService; }
    // The coin store (null until the economy part registers it).
    void SetCoinShop(ICoinShop* shop) { _coinShop = shop; }
    // Coins for a video (null until the advertising part registers its video shop).
    void SetVideoCoinShop(IVideoCoinShop* shop) { _videoCoinShop = shop; }
    IVideoCoinShop* VideoCoinShop() const { return _videoCoinShop; }
    ICoinShop* CoinShop() const { return _coinShop; }

    // The interface text of a localization key (the key itself before the tables are in).
    std::string LocaleString(const std::string& key) const;
    // The key's text with value as its argument {0}.
    std::string LocaleStringParam(const std::string& key, const std::string& value) const;
    // The banner as the dialogs see it (the platform's, until the advertising layer sets its own).
    IAdBanner* AdBanner() const;
    // A pack's icon or promotional picture: a built-in icon by name, or a picture already in
    // the image cache folder; invalid when there is none (or no pictures are set).
    engine::Sprite PackPicture(const std::string& urlOrName) const;
    // Where PackPicture looks (the composition root sets the packs subsystem's).
    void SetPackPictures(std::unique_ptr<IPackPictures> pictures);

private:
    class PlatformBanner;
    void TrackDialogEvent(const std::string& name, const std::string& pack, bool shown);
    void TrackSoundSwitch(bool on);
    void InitServices();

    AppServices* _services = nullptr;
    std::unique_ptr<UiBuilder> _ui;
    std::unique_ptr<::SaveStateStorage> _saveStateStorage;
    std::unique_ptr<::RemoteConfig> _remoteConfig;
    std::unique_ptr<::MoneyManager> _money;
    std::unique_ptr<::LanguageManager> _languageManager;
    std::unique_ptr<::Localization> _localization;
    std::unique_ptr<::LocalizeManager> _localizeManager;
    std::unique_ptr<::FirebaseRemoteConfigController> _remoteSync;
    std::unique_ptr<PlatformBanner> _platformBanner;
    std::unique_ptr<IPackPictures> _packPictures;
    IAdBanner* _banner = nullptr;
    IPlayService* _playService = nullptr;
    ICoinShop* _coinShop = nullptr;
    IVideoCoinShop* _videoCoinShop = nullptr;
    std::function<std::string(const std::string&)> _locale;
    std::vector<std::function<void(ManagerSingletons&)>> _installers;
    GameRandom _ownRandom; // until Configure hands in the run's
    engine::Subscriptions _subscriptions;
    bool _initialized = false;
};
