#include "app/GameApp.h"

#include <optional>


#include "analytics/AnalyticsController.h"
#include "app/GlobalSettings.h"
#include "app/Initialized.h"
#include "app/LoadSceneController.h"
#include "app/MainSceneBuilder.h"
#include "app/Singleton.h"
#include "config/FirebaseService.h"
#include "economy/StorePurchaseSheet.h"
#include "engine/Audio.h"
#include "engine/Files.h"
#include "engine/FolderLock.h"
#include "engine/Json.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/Prefs.h"
#include "engine/Runtime.h"
#include "engine/SceneManager.h"
#include "engine/ScriptRunner.h"
#include "engine/Text.h"
#include "engine/Texture.h"
#include "events/WeeklyEventPart.h"
#include "gameplay/GameController.h"
#include "packs/DataFolderCleanup.h"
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

// "+N" followed by d, h, m or s (N from 1 to 99999): now moved on by that much.
std::optional<DateTime> ParseClockStep(const std::string& text, DateTime now) {
    if (text.size() < 3 || text.size() > 7 || text[0] != '+') return std::nullopt;
    int64_t amount = 0;
    for (size_t i = 1; i + 1 < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9') return std::nullopt;
        amount = amount * 10 + (text[i] - '0');
    }
    if (amount <= 0) return std::nullopt;
    switch (text.back()) {
    case 'd': return now + TimeSpan::FromDays(amount);
    case 'h': return now + TimeSpan::FromHours(amount);
    case 'm': return now + TimeSpan::FromMinutes(amount);
    case 's': return now + TimeSpan::FromSeconds(amount);
    default: return std::nullopt;
    }
}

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
    // One run per data folder: a second one would write its own coins and progress over the
    // first one's. The lock is the system's, so it ends with its process however that ends.
    std::string lockError;
    engine::FolderLock::Failure lockFailure = engine::FolderLock::Failure::None;
    _dataLock = engine::FolderLock::Acquire(data, &lockError, &lockFailure);
    if (!_dataLock && lockFailure == engine::FolderLock::Failure::Held) {
        if (error) *error = "the game is already running with the data folder " + data;
        return false;
    }
    // A folder that cannot be locked at all (a file system without locks) still plays.
    if (!_dataLock) engine::Log::Error("GameApp", "playing without the data folder's lock: " + lockError);
    DataFolderCleanup::Run();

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
    // The privacy texts' addresses come from the settings file, for the start-up notice and the
    // settings dialog's links alike.
    _services.Setting.urlPrivacyPolicy = _services.Settings.PrivacyPolicyUrl;
    _services.Setting.urlTerms = _services.Settings.TermsUrl;
    // The weekly event never draws plain taps: its week is played in one of the livelier modes.
    _services.Setting.gameSettings.turnedOffInEvent = {GameModeController::GameMode::Clicks};

    if (_services.Settings.RandomSeed) _services.Random.Seed(*_services.Settings.RandomSeed);
    _services.SaveManager = std::make_unique<SaveManager>(*_services.Prefs, _services.Clock, &_services.Setting);
    _services.SaveManager->SetRandom(_services.Random.UnitSource());
    _services.SaveManager->SetModeController(&_services.Modes);
    _services.SaveManager->SetGameSettings(&_services.Setting.gameSettings);

    LocalPlatformOptions platform;
    platform.DataDir = data;
    platform.CloudDir = _services.Settings.CloudDir;
    platform.Web = &_runtime.Web();
    platform.RemoteConfigUrl = _services.Settings.RemoteConfigUrl;
    platform.WebTimeoutSeconds = _services.Settings.WebTimeoutSeconds;
    auto extraText = [this](const char* key) -> std::string {
        auto it = _services.Settings.Extra.find(key);
        if (it == _services.Settings.Extra.end()) return "";
        auto value = engine::ParseJson(it->second);
        return value && value->is_string() ? value->get<std::string>() : "";
    };
    platform.StoreOutcome = extraText("store_outcome");
    platform.StoreCurrency = extraText("store_currency");
    platform.RecordUrlsOnly = _runtime.IsHeadless();
    _services.LocalHandles = LocalPlatform::Create(platform, _services.Platform);
    // The store stand-in's purchase sheet opens over the game's dialogs.
    if (LocalStoreService* store = _services.LocalHandles.Store)
        store->SetSheetPresenter([](const LocalStoreService::SheetRequest& request,
                                    std::function<void(LocalStoreService::SheetChoice)> choose) {
            ManagerSingletons* context = ManagerSingletons::InstanceOrNull();
            if (!context || !context->DialogController) {
                choose(LocalStoreService::SheetChoice::Fail);
                return;
            }
            StorePurchaseSheet::Open(*context->DialogController, StorePurchaseSheet::ProductText(*context, request.ProductId),
                                     request.PriceText, [choose](StorePurchaseSheet::Choice choice) {
                                         choose(choice == StorePurchaseSheet::Choice::Pay      ? LocalStoreService::SheetChoice::Pay
                                                : choice == StorePurchaseSheet::Choice::Cancel ? LocalStoreService::SheetChoice::Cancel
                                                                                               : LocalStoreService::SheetChoice::Fail);
                                     });
        });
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
    FirebaseService* firebase = _services.Firebase.get();
    _services.Analytics->SetFirebaseGate([firebase] { return firebase->IsAvailable(); });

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
    WeeklyEventPart::RegisterScriptCommands(runner);  // set event.week
    // "set clock 2026-12-21T10:00[:SS]": local time from now on, running on with the frames.
    runner.AddSetter("clock", [this](const std::string& value) -> std::string {
        // "+7d", "+5h", "+30m", "+45s": that much later than the game's time now.
        std::optional<DateTime> at = value.starts_with('+') ? ParseClockStep(value, _services.Clock.Now())
                                                             : ParseLocalTime(value);
        if (!at)
            return "clock takes a local time such as 2026-12-21T10:00 or 2026-12-21T10:00:30, or a step such as "
                   "+7d, +5h, +30m or +45s";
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
