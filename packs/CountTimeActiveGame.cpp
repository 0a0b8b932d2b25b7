/*
 * Adds up play time in fixed steps and reports an achievement when a step reaches its mark. Part
 * creates the component and sets its pointers, Initialized loads the saved count and subscribes,
 * and Update advances it from then on. Store writes the count back on pause and quit.
 */
#include "packs/CountTimeActiveGame.h"

#include "engine/Clock.h"
#include "engine/Runtime.h"
#include "packs/PlayServiceController.h"
#include "persistence/SaveManager.h"
#include "ui/ManagerSingletons.h"

namespace {
// Matched by index with SecondsAchiev: 300, 1800 and 3600 seconds by default. Both lists must keep
// the same order and length.
constexpr AchievementRole Roles[] = {AchievementRole::FiveMinutes, AchievementRole::HalfHour, AchievementRole::Hour};
}

GamePart CountTimeActiveGame::Part() {
    return GamePart{"play time", [](GamePartScene& scene) {
                        // On the scene root: play time counts on every screen.
                        auto& counter = scene.SceneRoot.AddComponent<CountTimeActiveGame>();
                        counter.ManagerSingletons = &scene.Context;
                        counter.PlayService = scene.MainScreen.GetComponent<PlayServiceController>();
                        // Registered after the pointers are set, since Initialized uses
                        // ManagerSingletons without a null check.
                        scene.AddInitialized(counter);
                    }};
}

void CountTimeActiveGame::Initialized() {
    // A second call would subscribe to everything again.
    if (_started) return;
    ::ManagerSingletons& context = *ManagerSingletons;
    if (SaveManager* save = context.SaveManager()) _countSeconds = std::max(0, save->CountTimeActivityGame());
    _started = true;
    // Starting from -1 covers every mark up to the count: with 2000 saved, the 300 and 1800 marks
    // are reported.
    ReportReached(-1, _countSeconds);
    engine::Runtime& runtime = context.Runtime();
    _subscriptions += runtime.OnPause.Subscribe([this](bool background) {
        if (background) Store();
    });
    _subscriptions += runtime.OnQuit.Subscribe([this] { Store(); });
    if (PlayService)
        _subscriptions += PlayService->GamePlatform().OnGooglePlaySingIn.Subscribe([this](bool success) {
            if (success) ReportReached(-1, _countSeconds);
        });
}

void CountTimeActiveGame::Update(const engine::FrameTime& time) {
    // Counting stops at the last mark, so the marks must be in ascending order. A step of zero or
    // less would never end the loop below.
    if (!_started || AddSecond <= 0 || _countSeconds >= SecondsAchiev.back()) return;
    _sinceStep += time.GameDelta;
    // A long frame can hold several steps: 25 seconds give two steps of 10 and leave 5 for later.
    while (_sinceStep >= AddSecond) {
        _sinceStep -= AddSecond;
        const int before = _countSeconds;
        _countSeconds += AddSecond;
        ReportReached(before, _countSeconds);
    }
}

// The lower bound is excluded and the upper included, so the step from 290 to 300 reports the 300
// mark and the step from 300 to 310 does not.
void CountTimeActiveGame::ReportReached(int from, int to) const {
    if (!PlayService) return;
    for (size_t i = 0; i < SecondsAchiev.size(); ++i)
        if (from < SecondsAchiev[i] && SecondsAchiev[i] <= to) PlayService->ReportAchievement(Roles[i]);
}

void CountTimeActiveGame::Store() const {
    // Before the start the count is still 0 and would overwrite the saved one.
    if (!_started || !ManagerSingletons) return;
    if (SaveManager* save = ManagerSingletons->SaveManager()) save->SetCountTimeActivityGame(_countSeconds);
}
