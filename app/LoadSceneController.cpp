/*
 * Builds the loading screen and runs the game's start-up as one coroutine that suspends between
 * frames. Build makes the widgets and calls Setup, which installs the default consent and
 * advertising steps; Begin then starts Run. Run prepares the files, goes through consent, remote
 * configuration, the notification permission and advertising in that order, and loads the main
 * scene last. The consent and advertising steps report through a shared atomic flag that
 * WaitForAnswer polls each frame, so a late answer sets a flag nobody reads any more.
 */
#include "app/LoadSceneController.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <thread>

#include "app/ConsentDialogController.h"
#include "app/NotificationServiceAndroid.h"
#include "config/FirebaseService.h"
#include "engine/Button.h"
#include "engine/Files.h"
#include "engine/FillsCanvasWidth.h"
#include "engine/Image.h"
#include "engine/Json.h"
#include "engine/Log.h"
#include "engine/Prefs.h"
#include "engine/Runtime.h"
#include "engine/Text.h"
#include "engine/Texture.h"
#include "engine/TweenManager.h"
#include "persistence/SaveManager.h"
#include "platform/local/LocalConsentService.h"
#include "ui/AppServices.h"
#include "ui/ColorsPaletteController.h"
#include "ui/LoadPackSpriteController.h"
#include "ui/MainThreadDispatcher.h"

namespace {
constexpr const char* Tag = "LoadSceneController";

// Runs an answer on the main thread: at once when already there, else through the queue.
// An answer that arrives after the game has shut down is dropped.
std::function<void(std::function<void()>)> OnMainThread(const std::shared_ptr<bool>& alive) {
    // The calling thread is taken as the main one, so this must be called from the main thread.
    std::thread::id main = std::this_thread::get_id();
    MainThreadDispatcher* dispatcher = MainThreadDispatcher::Current();
    // The poster is fetched once, here. Without a dispatcher it stays empty, and an answer from
    // another thread is then dropped.
    auto post = dispatcher ? dispatcher->Poster() : std::function<void(std::function<void()>)>{};
    std::weak_ptr<bool> weak = alive;
    return [main, post, weak](std::function<void()> action) {
        // The alive check sits inside the wrapped action, so it is made when the action runs and
        // not when it is queued; a shutdown in between still drops it.
        auto guarded = [weak, action = std::move(action)] {
            if (!weak.expired()) action();
        };
        if (std::this_thread::get_id() == main) guarded();
        else if (post) post(std::move(guarded));
    };
}
} // namespace

LoadSceneController& LoadSceneController::Build(engine::Node& root, AppServices& services) {
    ColorsPaletteController palette; // the loading scene uses the game's colours too
    engine::Node& screen = root.AddChild("Loading");
    screen.Stretch();
    screen.AddComponent<engine::Image>(palette.ItemColor3);
    screen.AddComponent<engine::FillsCanvasWidth>();

    engine::Node& title = screen.AddChild("Title");
    title.Place({0.5f, 0.5f}, {0, 170}, {600, 120});
    auto& titleText = title.AddComponent<engine::Text>("Glimmo", 84, palette.ItemColor1);
    titleText.SetBold(true);

    engine::Node& bar = screen.AddChild("Bar");
    bar.Place({0.5f, 0.5f}, {0, -20}, {520, 40});
    auto track = engine::Texture::RoundedRect(48, 20);
    bar.AddComponent<engine::Image>(engine::Sprite::Sliced(track, 20), palette.ItemColor13)
        .SetType(engine::Image::Type::Sliced);
    engine::Node& fill = bar.AddChild("Fill");
    // Both anchors lie on the bar's left edge, over its full height. The width of 40 is twice the
    // sprite's border of 20, which leaves room for both rounded ends.
    fill.SetAnchors({0, 0}, {0, 1});
    fill.SetPivot({0, 0.5f});
    fill.SetSizeDelta({40, 0});
    fill.AddComponent<engine::Image>(engine::Sprite::Sliced(track, 20), palette.ItemColor1)
        .SetType(engine::Image::Type::Sliced);
    auto& slider = bar.AddComponent<engine::Slider>();
    // The range ends at 101, the highest value Run shows while the main scene loads.
    slider.SetRange(0, 101);
    slider.SetInteractable(false);
    slider.SetParts(&fill, nullptr);

    engine::Node& text = screen.AddChild("Progress");
    text.Place({0.5f, 0.5f}, {0, -90}, {400, 60});
    auto& progressText = text.AddComponent<engine::Text>("", 36, palette.ItemColor5);
    progressText.SetBold(true);

    // The consent stand-in draws its form on this screen while it lasts.
    if (LocalConsentService* consent = services.LocalHandles.Consent) {
        // The hook can outlive this screen, so it holds the raw pointer together with the node's
        // lifetime and gives null once the screen has gone.
        engine::Node* host = &screen;
        std::weak_ptr<void> life = screen.Lifetime();
        consent->FormHost = [host, life]() -> engine::Node* { return life.expired() ? nullptr : host; };
    }
    auto& controller = screen.AddComponent<LoadSceneController>();
    controller.progress = &progressText;
    controller.slider = &slider;
    controller.Setup(services);
    return controller;
}

// Overwrites both steps, so a replacement for privacyManager or adsManager has to be assigned
// after Setup (and so after Build) and before Begin. The services are kept by pointer and must
// outlive the controller.
void LoadSceneController::Setup(AppServices& services) {
    _services = &services;
    privacyManager = [this](std::function<void()> done) { DefaultPrivacy(std::move(done)); };
    adsManager = [this](std::function<void()> done) { DefaultAds(std::move(done)); };
}

void LoadSceneController::Begin() {
    if (_routine.IsRunning()) return;
    _routine = engine::StartRoutine(GetNode(), Run());
}

// The text is recorded even when no widgets are wired, so ShownTexts also works without a screen.
void LoadSceneController::ShowProgress(const std::string& text, int value) {
    _shown.push_back(text);
    if (progress) progress->SetText(text);
    if (slider) slider->SetValue(static_cast<float>(value), false);
}

// Runs to the end within one frame, without waiting. It uses _services, so Setup must have been
// called.
void LoadSceneController::PrepareFiles() {
    AppServices& s = *_services;
    SaveManager& save = *s.SaveManager;
    LoadPackSpriteController files(engine::Files::DataDir(), engine::Files::ResourcesDir());

    // The first run's work, until it has all happened once.
    const bool firstOne = save.FirstOne();
    // The marker is checked besides FirstOne because FirstOne alone does not tell whether the work
    // was finished. If the copy fails on the first run, the marker stays unset and a later start
    // with FirstOne false still comes in here.
    const bool pending = firstOne || s.Prefs->GetInt(FirstRunDoneKey, 0) != 1;
    if (pending) {
        if (!firstOne) engine::Log::Write(Tag, "the first run did not finish its set-up; doing it again");
        bool filesOk = files.InitFilesTransfer();
        // Repeating these is harmless for ownership, which is set to the same value; the bonus
        // date is moved to one day after the repeated run.
        save.SetPurchasedPack("animals", true);
        save.SetPurchasedPack("food", true);
        save.SetNextDateBonus(save.Now().AddDays(1));
        // Written last, so a run that stops earlier leaves it unset. A failed copy still grants
        // the packs and the bonus date, and only the marker is held back.
        if (filesOk) s.Prefs->SetInt(FirstRunDoneKey, 1);
        else engine::Log::Error(Tag, "built-in files not all in place; the next start tries again");
    }

    save.SetCountStartGame(save.CountStartGame() + 1);

    // Checked on each start, whatever the marker says, so a missing catalogue is put back even
    // long after the first run.
    if (!files.IsConfigFileExists()) files.InitFilesTransfer();

    // While the tutorial pack is active its configuration is set up anew on each start; otherwise
    // it is transferred only when the file is missing.
    if (save.TutorialPackActivity()) files.InitFileTutorialConfig();
    else if (!files.IsConfigTutorialFileExists()) files.TransferenceConfigTutorial();
}

void LoadSceneController::DefaultPrivacy(std::function<void()> done) {
    AppServices& s = *_services;
    const auto& extra = s.Settings.Extra;
    auto value = [&extra](const char* key) {
        auto it = extra.find(key);
        return it == extra.end() ? std::string() : it->second;
    };
    // The lookup address is a settings-file text ("privacy_lookup_url"), the notice's
    // countries a JSON array ("consent_countries").
    std::string url;
    // The setting has to be a JSON string, quotes included. A missing key or any other JSON type
    // leaves url empty.
    if (auto parsed = engine::ParseJson(value("privacy_lookup_url")); parsed && parsed->is_string())
        url = parsed->get<std::string>();
    DataPrivacyManager::Wiring wiring{s.Runtime ? &s.Runtime->Web() : nullptr, s.Platform.Consent.get(),
                                      s.Platform.Ads.get(), *s.SaveManager, OnMainThread(s.Alive),
                                      [](double seconds, std::function<void()> action) {
                                          // Without a current tween manager the delayed action is
                                          // dropped, not run at once.
                                          if (engine::TweenManager* tweens = engine::TweenManager::Current())
                                              tweens->DelayedCall(static_cast<float>(seconds), std::move(action), true);
                                      },
                                      ShowNotice};
    // A ShowNotice set by the owner takes precedence; the dialog below is only the fallback.
    if (!wiring.Notice) {
        // The game's own notice, on the loading screen, in the player's language.
        engine::Node* screen = &GetNode();
        std::weak_ptr<void> life = screen->Lifetime();
        // Language and links are copied now, so the notice does not depend on the settings or the
        // save when it opens later.
        const std::string language = s.SaveManager->CurrentLanguage();
        const std::string privacyUrl = s.Settings.PrivacyPolicyUrl, termsUrl = s.Settings.TermsUrl;
        wiring.Notice = [screen, life, language, privacyUrl, termsUrl](std::function<void(bool)> closed) {
            // The lifetime is tested first because screen may only be dereferenced while its node
            // still exists.
            if (life.expired() || screen->IsDestroyed()) {
                closed(false); // the loading screen has gone: no answer, no consent
                return;
            }
            ConsentDialogController& notice = ConsentDialogController::Create(*screen, ConsentDialogController::Texts(language));
            notice.PrivacyUrl = privacyUrl;
            notice.TermsUrl = termsUrl;
            // The callback is registered before the dialog is shown, so it is in place for the
            // player's first tap.
            notice.GetAwaiter(std::move(closed));
            notice.Show();
        };
    }
    // Kept as a member because the flow goes on after this function returns, and WaitForAnswer
    // asks it whether the player is still reading.
    _privacy = std::make_unique<DataPrivacyManager>(std::move(wiring), url,
                                                    DataPrivacyManager::ParseCountries(value("consent_countries")));
    // The outcome is stored and reported before done() lets the routine go on, so the advertising
    // step starts with it already known.
    _privacy->Run([this, done](const DataPrivacyManager::Outcome& outcome) {
        _privacyOutcome = outcome;
        if (OnPrivacyOutcome) OnPrivacyOutcome(outcome);
        done();
    });
}

// Calls done on each path: at once without an ad service, and after Initialize whether or not it
// succeeded. The callback captures only done, so a late answer does not touch the controller.
void LoadSceneController::DefaultAds(std::function<void()> done) {
    IAdsService* ads = _services->Platform.Ads.get();
    if (!ads) {
        done();
        return;
    }
    ads->Initialize(_services->Settings.AdSdkKey, [done](bool ok) {
        if (!ok) engine::Log::Write(Tag, "the ad SDK did not start; the game runs without ads");
        done();
    });
}

// Returns when the flag is set or the deadline passes, and in the second case records the
// service's name. The flag is shared with the service's callback, so it stays valid for an answer
// that comes after the wait has ended.
engine::Routine LoadSceneController::WaitForAnswer(std::shared_ptr<std::atomic<bool>> answered,
                                                   const std::string& what) {
    engine::Runtime& runtime = *_services->Runtime;
    double deadline = runtime.Time().RealTime + _services->Settings.ServiceWaitSeconds;
    // Each frame spent asking or looking up pushes the deadline to a full wait from now. With a
    // wait of 10 s and a form open until second 25, the deadline ends up near 35; max keeps it
    // from ever moving back.
    while (!answered->load() && runtime.Time().RealTime < deadline) {
        // No time-out while the player reads the consent form or the notice, nor while the
        // country lookup runs (its own time-out is in real seconds, which headless frames outrun).
        if (_privacy && (_privacy->IsAskingPlayer() || _privacy->IsLookingUp()))
            deadline = std::max(deadline, runtime.Time().RealTime + _services->Settings.ServiceWaitSeconds);
        co_await engine::WaitFrames(1);
    }
    // The flag is read again because the loop also ends on the deadline, and an answer that
    // arrived in the last frame still counts.
    if (!answered->load()) {
        _timedOut.push_back(what);
        engine::Log::Write(Tag, what + " did not answer within " + std::to_string(_services->Settings.ServiceWaitSeconds) +
                                    " s; going on without it");
    }
}

// The order matters: files and save data come before the services, consent before advertising, and
// the main scene last. A refusal or a time-out in one step does not stop the next.
engine::Routine LoadSceneController::Run() {
    AppServices& s = *_services;
    engine::Runtime& runtime = *s.Runtime;
    co_await engine::WaitEndOfFrame();

    engine::Log::SetEnabled(s.DevelopmentBuild);
    ShowProgress(std::to_string(PercentStartLoad) + "%", PercentStartLoad);
    // The tween manager and the frame loop need no set-up; this engine has no separate
    // online-services layer to start for the "production" environment.

    PrepareFiles();

    // Fetched before the consent step, because OnMainThread looks up the current dispatcher once,
    // when that step begins.
    MainThreadDispatcher::Instance();

    // Consent.
    auto consentDone = std::make_shared<std::atomic<bool>>(false);
    // With no step set, the flag is raised directly and start-up goes on as if it had answered.
    if (privacyManager) privacyManager([consentDone] { consentDone->store(true); });
    else consentDone->store(true);
    // A step that called done before returning costs no extra frame.
    if (!consentDone->load()) co_await WaitForAnswer(consentDone, "consent");

    // Remote configuration: the dependency check runs on by itself.
    if (s.Firebase) s.Firebase->Init();

    // Notification permission; a decision from an earlier run answers at once.
    if (INotificationsSdk* notifications = s.Platform.Notifications.get()) {
        // (The routine is made before it is awaited: a temporary in the co_await expression is
        // a known way to miscompile the callback's captures.)
        auto timedOut = std::make_shared<bool>(false);
        // Only the time-out is kept; a refusal needs no handling here, since start-up continues
        // either way.
        std::function<void(bool, bool)> heard = [timedOut](bool, bool late) { *timedOut = late; };
        engine::Routine ask =
            NotificationServiceAndroid::PermissionRequest(*notifications, std::move(heard), s.Settings.ServiceWaitSeconds);
        co_await ask;
        if (*timedOut) {
            _timedOut.push_back("notification permission");
            engine::Log::Write(Tag, "notification permission did not answer within " +
                                        std::to_string(s.Settings.ServiceWaitSeconds) + " s; going on without it");
        }
    }

    // Advertising.
    auto adsDone = std::make_shared<std::atomic<bool>>(false);
    // Reached only after consent has answered or timed out, so on a time-out PrivacyOutcome may
    // still be empty.
    if (adsManager) adsManager([adsDone] { adsDone->store(true); });
    else adsDone->store(true);
    if (!adsDone->load()) co_await WaitForAnswer(adsDone, "advertising");

    // The main scene, one step a frame.
    engine::SceneManager& scenes = runtime.Scenes();
    scenes.LoadAsync(MainSceneName, MainSceneSteps);
    while (scenes.IsLoading()) {
        // The small addition makes up for float rounding: 0.29f times 100 is 28.9999992, which
        // would floor to 28, but with it gives 29, shown as 29 + 12 = 41.
        int p = static_cast<int>(std::floor(static_cast<double>(scenes.LoadProgress()) * 100.0 + 1e-6)) +
                PercentStartLoad;
        // A progress of 0.89 gives 101 and is shown; 0.90 gives 102 and is skipped, so text and
        // bar hold their last value until loading ends.
        if (p <= 101) ShowProgress(std::to_string(p) + " %", p);
        co_await engine::WaitFrames(1);
    }
}
