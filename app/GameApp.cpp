#include "app/GameApp.h"

#include <optional>

#include "ads/AdsManager.h"

#include "analytics/AnalyticsController.h"
#include "app/GlobalSettings.h"
#include "app/Initialized.h"
#include "app/LoadSceneController.h"
#include "app/MainSceneBuilder.h"
#include "app/Singleton.h"
#include "config/FirebaseService.h"
#include "engine/Audio.h"
#include "engine/Files.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/Prefs.h"
#include "engine/Runtime.h"
#include "engine/SceneManager.h"
#include "engine/ScriptRunner.h"
#include "engine/Text.h"
#include "engine/Texture.h"
#include "gameplay/GameController.h"
#include "persistence/SaveManager.h"
#include "platform/local/JsonLinesAnalyticsService.h"
#include "platform/local/LocalAdsService.h"
#include "platform/local/LocalConsentService.h"
#include "platform/local/LocalGamesService.h"
#include "platform/local/LocalNotificationService.h"
#include "platform/local/LocalRemoteConfigService.h"
#include "platform/local/LocalStoreService.h"
#include "ui/ManagerSingletons.h"
#include "ui/PoolController.h"
#include "ui/Sounds.h"

namespace {

// "YYYY-MM-DDTHH:MM" or "YYYY-MM-DDTHH:MM:SS", every field its full width, a valid date.
std::optional<DateTime> ParseLocalTime(const std::string& text) {
    const std::string form = text.size() == 16 ? "dddd-dd-ddTdd:dd" : "dddd-dd-ddTdd:dd:dd";
    if (text.size() != form.size()) return std::nullopt;
    for (size_t i = 0; i < form.size(); ++i) {
        const bool digit = text[i] >= '0' && text[i] <= '9';
        if (form[i] == 'd' ? !digit : text[i] != form[i]) return std::nullopt;
    }
    auto field = [&text](size_t at, size_t width) { return std::stoi(text.substr(at, width)); };
    return DateTime::FromCivil(field(0, 4), field(5, 2), field(8, 2), field(11, 2), field(14, 2),
                               text.size() == 19 ? field(17, 2) : 0);
}

} // namespace

GameApp::GameApp(engine::Runtime& runtime, Options options) : _runtime(runtime), _options(std::move(options)) {
    _services.Runtime = &runtime;
    _services.Settings = _options.Settings;
    _services.DevelopmentBuild = _options.DevelopmentBuild;
}

GameApp::~GameApp() {
    _sceneLoaded.Reset();
    _services.Alive.reset();
    // No late answer of an outside service may arrive while the game goes down.
    LocalPlatform& local = _services.LocalHandles;
    if (local.Consent) local.Consent->Delivery().Stop();
    if (local.Notifications) local.Notifications->Delivery().Stop();
    if (local.Ads) local.Ads->Delivery().Stop();
    if (local.Store) local.Store->Delivery().Stop();
    if (local.Games) local.Games->Delivery().Stop();
    if (local.RemoteConfig) local.RemoteConfig->Delivery().Stop();
    if (_services.Analytics) _services.Analytics->DetachFromFrameLoop();
    // The scenes go first, while the services they refer to still exist.
    // (Every root under the canvas: the shown scene, one still loading, the persistent root.)
    for (auto& root : _runtime.Canvas().Children())
        for (auto& child : root->Children()) child->Destroy();
    _runtime.Canvas().CollectDestroyed();
    _runtime.GetAudio().StopAll();
    Singletons::DestroyAll();
}

bool GameApp::Start(std::string* error) {
    const std::string data = engine::Files::DataDir();
    if (!engine::Files::MakeDirs(data)) {
        if (error) *error = "cannot create the data folder " + data;
        return false;
    }
    std::string prefsError;
    _services.Prefs = engine::Prefs::Open(engine::Files::JoinPath(data, PrefsFileName), &prefsError);
    if (!_services.Prefs) {
        if (error) *error = "cannot open the preferences: " + prefsError;
        return false;
    }

    // The built-in settings record with the content's texts and the deployment's addresses.
    _services.Setting.LoadContentTexts(engine::Files::ResourcesDir());
    _services.Setting.urlDefaultConfig = _services.Settings.ContentServerUrl + "config.json";
    if (!_services.Settings.StoreUrl.empty()) _services.Setting.urlPlayMarket = _services.Settings.StoreUrl;

    if (_services.Settings.RandomSeed) _services.Random.Seed(*_services.Settings.RandomSeed);
    _services.SaveManager = std::make_unique<SaveManager>(*_services.Prefs, _services.Clock, &_services.Setting);
    _services.SaveManager->SetRandom(_services.Random.UnitSource());
    _services.SaveManager->SetModeController(&_services.Modes);
    _services.SaveManager->SetGameSettings(&_services.Setting.gameSettings);

    LocalPlatformOptions platform;
    platform.DataDir = data;
    platform.Web = &_runtime.Web();
    platform.RemoteConfigUrl = _services.Settings.RemoteConfigUrl;
    platform.WebTimeoutSeconds = _services.Settings.WebTimeoutSeconds;
    _services.LocalHandles = LocalPlatform::Create(platform, _services.Platform);
    // In a window the consent stand-in asks the player with its drawn form; headless runs
    // (tests, scripts) answer at once unless a script says "set consent ask".
    if (!_runtime.IsHeadless() && _services.LocalHandles.Consent)
        _services.LocalHandles.Consent->SetAnswer(LocalConsentService::Answer::Ask);
    _services.Firebase = std::make_unique<FirebaseService>(*_services.Platform.RemoteConfig, _runtime.Dispatcher());

    std::string deviceId = JsonLinesAnalyticsService::LoadOrCreateDeviceId(data);
    _services.Metrica = std::make_unique<JsonLinesAnalyticsService>(
        "metrica", engine::Files::JoinPath(data, JsonLinesAnalyticsService::MetricaFileName), deviceId);
    _services.FirebaseAnalytics = std::make_unique<JsonLinesAnalyticsService>(
        "firebase", engine::Files::JoinPath(data, JsonLinesAnalyticsService::FirebaseFileName), deviceId);
    _services.Analytics = std::make_unique<AnalyticsController>(*_services.Metrica, *_services.FirebaseAnalytics);
    _services.Analytics->AttachToFrameLoop(_runtime.OnEndOfFrame);

    // The coin that texts show inline ("<sprite=coin>").
    if (auto coin = engine::Texture::Load(engine::Files::JoinPath(engine::Files::ResourcesDir(), "art/coin.png")))
        engine::Text::RegisterInlineSprite("coin", engine::Sprite::Whole(coin));

    if (_options.BeforeLoading) _options.BeforeLoading(*this);
    _sceneLoaded = _runtime.Scenes().OnSceneLoaded.Subscribe([this](const std::string& name) {
        if (_loader && name == _loader->MainSceneName) OnMainSceneLoaded();
    });
    _runtime.Scenes().Load("loading", {[this](engine::Node& root) {
                               _loader = &LoadSceneController::Build(root, _services);
                               _loader->MainSceneSteps = MainSceneBuilder::Steps(_services, _options.Parts);
                           }});
    _loader->Begin();
    return true;
}

void GameApp::OnMainSceneLoaded() {
    _mainUp = true;
    _loader = nullptr; // gone with its scene
    GlobalSettings::Instance().Apply();
    engine::Node& scene = _runtime.Scenes().Current();
    if (engine::Node* systems = scene.FindChild("Systems"))
        if (auto* walk = systems->GetComponent<Initialized>()) walk->Run();
}

LoadSceneController* GameApp::Loader() const { return _loader; }

ManagerSingletons* GameApp::Context() const { return _mainUp ? ManagerSingletons::InstanceOrNull() : nullptr; }

bool GameApp::IsReady() const {
    ManagerSingletons* context = Context();
    return context && context->IsInitialized() && context->PoolController && context->PoolController->IsLoaded();
}

void GameApp::RegisterScriptCommands(engine::ScriptRunner& runner) {
    runner.AddCommand("ready", [this](engine::ScriptRunner& r, const std::vector<std::string>& words) -> std::string {
        if (!words.empty()) return "expects no arguments";
        r.WaitUntil([this] { return IsReady(); }, 60);
        return "";
    });
    for (const std::string& name : LocalPlatform::SettingNames())
        runner.AddSetter(name, [this, name](const std::string& value) { return _services.LocalHandles.Set(name, value); });
    GameController::RegisterScriptCommands(runner); // solve, type
    AdsManager::RegisterScriptCommands(runner);     // ads.rewarded, ads.rewarded.result
    // "set clock 2026-12-21T10:00[:SS]": local time from now on, running on with the frames.
    runner.AddSetter("clock", [this](const std::string& value) -> std::string {
        std::optional<DateTime> at = ParseLocalTime(value);
        if (!at) return "clock takes a local time such as 2026-12-21T10:00 or 2026-12-21T10:00:30";
        engine::Runtime* runtime = &_runtime;
        _services.Clock.SetNow(*at, [runtime] { return runtime->Time().RealTime; });
        return "";
    });
    runner.AddSetter("sound", [this](const std::string& value) -> std::string {
        ManagerSingletons* context = Context();
        if (!context || !context->Sounds) return "the game is not up yet";
        if (value != "on" && value != "off") return "sound takes on or off";
        context->Sounds->SetActivity(value == "on");
        return "";
    });
}
