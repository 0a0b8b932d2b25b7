#pragma once
// The whole game on a headless runtime over a fresh data folder: start it, step its clock,
// tap elements by path, read the tree and the preferences, restart it on the same folder.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>
#include <memory>
#include <string>

#include "app/GameApp.h"
#include "engine/Device.h"
#include "engine/Files.h"
#include "engine/Node.h"
#include "engine/Prefs.h"
#include "engine/Runtime.h"
#include "engine/ScriptRunner.h"
#include "engine/TempDir.h"
#include "engine/Text.h"
#include "support/ShellStandIns.h"
#include "ui/DialogController.h"
#include "ui/ManagerSingletons.h"

namespace glimmo_test {

class AppHarness {
public:
    static constexpr double Frame = 1.0 / 45;

    AppHarness() {
        engine::Files::SetResourcesDir(GLIMMO_CONTENT_DIR);
        engine::Files::SetDataDir(dir.Path("data"));
        engine::Files::MakeDirs(dir.Path("data"));
        options.Settings.ServiceWaitSeconds = 1;
        // The test network's ad units.
        options.Settings.AdUnitBanner = "test-banner";
        options.Settings.AdUnitInterstitial = "test-interstitial";
        options.Settings.AdUnitRewarded = "test-rewarded";
        options.Settings.RemoteConfigUrl.clear(); // no fetch leaves the machine
        engine::Device::OverrideLanguage("en");    // the first run then plays in English
    }
    ~AppHarness() {
        Stop();
        engine::Device::ClearOverrides();
    }

    // Creates the runtime and starts the game; before() runs once the services exist and
    // before the loading scene asks them anything (to steer the stand-ins).
    void Start(const std::function<void(GameApp&)>& before = {}) {
        engine::RuntimeOptions ro;
        ro.Headless = true;
        ro.Window = window;
        std::string error;
        runtime = engine::Runtime::Create(ro, &error);
        ASSERT_TRUE(runtime) << error;
        GameApp::Options o = options;
        o.Parts.push_back(ShellStandIns()); // only where no part took the place
        o.BeforeLoading = before;
        app = std::make_unique<GameApp>(*runtime, o);
        ASSERT_TRUE(app->Start(&error)) << error;
        script = std::make_unique<engine::ScriptRunner>(*runtime, dir.Path("shots"));
        app->RegisterScriptCommands(*script);
    }
    // Starts and steps until the main scene is up and ready.
    void StartReady(const std::function<void(GameApp&)>& before = {}) {
        Start(before);
        ASSERT_TRUE(RunUntil([this] { return app->IsReady(); }, 20)) << "the game did not come up";
    }
    void Stop() {
        script.reset();
        app.reset();
        runtime.reset();
    }
    void Restart(const std::function<void(GameApp&)>& before = {}) {
        Stop();
        StartReady(before);
    }

    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) runtime->Step(Frame);
    }
    void Seconds(double seconds) { Step(static_cast<int>(seconds / Frame + 0.5)); }
    bool RunUntil(const std::function<bool()>& condition, double maxSeconds) {
        for (double t = 0; t < maxSeconds; t += Frame) {
            if (condition()) return true;
            runtime->Step(Frame);
            // Headless frames run far faster than the wall clock; answers that come from other
            // threads after a real delay need the clock held to the wall clock.
            if (Paced) std::this_thread::sleep_for(std::chrono::duration<double>(Frame));
        }
        return condition();
    }
    bool Paced = false;

    engine::Node* Find(const std::string& path) { return runtime->Canvas().Find("Scene/" + path); }
    // Taps like a finger: fails the test when the element cannot be hit.
    void Tap(const std::string& path) {
        std::string error;
        engine::Node* node = script->Resolve(path, &error);
        ASSERT_NE(node, nullptr) << error;
        std::string result = script->TapNode(*node);
        ASSERT_EQ(result, "") << result;
    }
    // The tap's error ("" when it reached the element).
    std::string TryTap(const std::string& path) {
        std::string error;
        engine::Node* node = script->Resolve(path, &error);
        if (!node) return error;
        return script->TapNode(*node);
    }
    std::string TextAt(const std::string& path) {
        engine::Node* n = Find(path);
        auto* t = n ? n->GetComponent<engine::Text>() : nullptr;
        return t ? t->GetText() : std::string("<none>");
    }

    ManagerSingletons& Context() { return *app->Context(); }
    DialogController& Dialogs() { return *Context().DialogController; }
    engine::Prefs& Prefs() { return *app->Services().Prefs; }
    std::string Data(const std::string& name) const { return dir.Path("data/" + name); }

    TempDir dir;
    GameApp::Options options;
    std::unique_ptr<engine::Runtime> runtime;
    std::unique_ptr<GameApp> app;
    std::unique_ptr<engine::ScriptRunner> script;
    engine::BackendOptions window; // the output size (set before Start)
};

} // namespace glimmo_test
