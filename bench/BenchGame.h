#pragma once
// The whole game for benchmarks: a headless runtime of a chosen output size over a fresh data
// folder, with a fixed seed and no outside services, walked by a script to the screen to
// measure.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "app/GameApp.h"
#include "app/GameParts.h"
#include "engine/Device.h"
#include "engine/Files.h"
#include "engine/Runtime.h"
#include "engine/ScriptRunner.h"

// The game on a headless runtime of the given output size, walked by a script to a screen.
struct BenchGame {
    std::filesystem::path dir;
    std::unique_ptr<engine::Runtime> runtime;
    std::unique_ptr<GameApp> app;
    std::unique_ptr<engine::ScriptRunner> script;

    // prepare runs on the fresh data folder before the game starts.
    bool Start(int width, int height, const std::string& walk,
               const std::function<void(const std::filesystem::path&)>& prepare = {}) {
        dir = std::filesystem::temp_directory_path() / ("glimmo-bench-" + std::to_string(width));
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir / "data");
        if (prepare) prepare(dir / "data");
        _width = width;
        _height = height;
        return Run(walk);
    }
    // Stops the game and starts it again on the same data folder.
    bool Restart(const std::string& walk) {
        script.reset();
        app.reset();
        runtime.reset();
        return Run(walk);
    }

private:
    int _width = 540, _height = 960;
    bool Run(const std::string& walk) {
        const int width = _width, height = _height;
        engine::Files::SetDataDir((dir / "data").string());
        engine::Device::OverrideLanguage("en");
        engine::RuntimeOptions ro;
        ro.Headless = true;
        ro.Window.Width = width;
        ro.Window.Height = height;
        std::string error;
        runtime = engine::Runtime::Create(ro, &error);
        if (!runtime) return false;
        GameApp::Options o;
        o.Parts = GameParts::Default();
        o.Settings.RandomSeed = 20261225;
        o.Settings.RemoteConfigUrl.clear();
        o.Settings.ServiceWaitSeconds = 1;
        o.Settings.RemoteOverrides.emplace("glimmo_default_game_mode", std::string(1, '0')); // Clicks
        app = std::make_unique<GameApp>(*runtime, o);
        if (!app->Start(&error)) return false;
        script = std::make_unique<engine::ScriptRunner>(*runtime, (dir / "shots").string());
        app->RegisterScriptCommands(*script);
        if (!script->LoadText(walk)) return false;
        return script->RunHeadless(120) == 0;
    }

public:
    ~BenchGame() {
        script.reset();
        app.reset();
        runtime.reset();
        engine::Files::SetDataDir("");
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
};
