#pragma once
// The loading scene's routine: shows the progress ("12%", then "p %" while the main scene
// builds, never above 101), puts the built-in files in place on the first run (and repairs
// them when the catalogue has gone), counts the start, runs the consent step, starts the
// remote-configuration SDK, asks for the notification permission and starts the advertising
// layer, then loads the main scene "glimmo".
//
// Every wait for an outside service ends after the deployment's service wait at the latest
// (ServiceWaitSeconds, real time); start-up then goes on as after a refusal.
//
// The first-run work counts as done only once it has all happened: the built-in files are in
// place, "animals" and "food" are owned and the daily bonus is set. A run that ends before
// that (a crash, the player killing the app) does it again on the next start.
#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "config/DataPrivacyManager.h"
#include "engine/Node.h"
#include "engine/Routine.h"
#include "engine/RoutineScheduler.h"
#include "engine/SceneManager.h"

namespace engine {
class Slider;
class Text;
}
struct AppServices;
class LoadPackSpriteController;

class LoadSceneController : public engine::Component {
public:
    static constexpr const char* ProductionName = "production";
    static constexpr int PercentStartLoad = 12;
    // Set once the first-run work has completely happened.
    static constexpr const char* FirstRunDoneKey = "_firstRunSetupDone";

    // An outside step the start-up waits for: it calls done (from any thread) when finished.
    using ServiceStep = std::function<void(std::function<void()> done)>;

    // Scene-wired parts.
    engine::Text* progress = nullptr;
    engine::Slider* slider = nullptr;
    // The consent flow and the advertising layer's start; by default the platform's
    // consent and ad services are used directly.
    ServiceStep privacyManager;
    ServiceStep adsManager;
    // The game's own privacy notice (none: the consent SDK decides for every country).
    DataPrivacyManager::ShowNotice ShowNotice;
    // The privacy step's outcome, for the ad layer and analytics (set before they start).
    std::function<void(const DataPrivacyManager::Outcome&)> OnPrivacyOutcome;
    const std::optional<DataPrivacyManager::Outcome>& PrivacyOutcome() const { return _privacyOutcome; }

    // The scene to load and its steps.
    std::string MainSceneName = "glimmo";
    std::vector<engine::SceneManager::Step> MainSceneSteps;

    // Builds the loading scene under root. Paths: Loading/Progress, Loading/Bar.
    static LoadSceneController& Build(engine::Node& root, AppServices& services);

    void Setup(AppServices& services);
    // Starts the routine (the scene does so when it comes up).
    void Begin();
    bool Running() const { return _routine.IsRunning(); }

    // Steps 5 to 8: the built-in files, ownership, the bonus date and the start count.
    void PrepareFiles();

    // Every progress text shown so far (tests read it).
    const std::vector<std::string>& ShownTexts() const { return _shown; }
    // Services that did not answer in time, by name.
    const std::vector<std::string>& TimedOut() const { return _timedOut; }

private:
    engine::Routine Run();
    engine::Routine WaitForAnswer(std::shared_ptr<std::atomic<bool>> answered, const std::string& what);
    void ShowProgress(const std::string& text, int value);
    void DefaultPrivacy(std::function<void()> done);
    void DefaultAds(std::function<void()> done);

    AppServices* _services = nullptr;
    std::unique_ptr<DataPrivacyManager> _privacy;
    std::optional<DataPrivacyManager::Outcome> _privacyOutcome;
    engine::RoutineHandle _routine;
    std::vector<std::string> _shown;
    std::vector<std::string> _timedOut;
};
