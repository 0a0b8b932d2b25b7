#pragma once
// The game on a running engine: makes the run's services (preferences, settings record,
// outside services, analytics), shows the loading scene, which prepares the data folder and
// the outside services and then builds the main scene "glimmo"; when that scene is up it
// applies the global settings and runs the start-up walk. Tests make one per case on a
// headless runtime with a temporary data folder; destroying it tears the game down.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Event.h"
#include "ui/AppServices.h"
#include "ui/GamePart.h"

namespace engine {
class FolderLock;
class Runtime;
class ScriptRunner;
}
class LoadSceneController;
class ManagerSingletons;

class GameApp {
public:
    struct Options {
        AppSettings Settings;
        bool DevelopmentBuild = false;
        std::vector<GamePart> Parts; // GameParts::Default() for the program
        // Runs once the services exist, just before the loading scene starts (tests steer the
        // stand-ins here).
        std::function<void(GameApp&)> BeforeLoading;
    };

    GameApp(engine::Runtime& runtime, Options options);
    ~GameApp();
    GameApp(const GameApp&) = delete;
    GameApp& operator=(const GameApp&) = delete;

    // Takes the data folder's lock, clears what an interrupted run left there, opens the
    // preferences and shows the loading scene. False with a reason when another run holds the
    // folder (then nothing in it was touched) or the preferences cannot be opened.
    bool Start(std::string* error);

    AppServices& Services() { return _services; }
    LoadSceneController* Loader() const;
    // The context once the main scene is up (null before).
    ManagerSingletons* Context() const;
    // The main scene is up, its start-up walk has run and the pools are ready.
    bool IsReady() const;

    // Script commands and settings: "ready" (waits until IsReady) and the stand-ins' settings
    // (see LocalPlatform::Set), "sound on|off".
    void RegisterScriptCommands(engine::ScriptRunner& runner);

    // The preferences file in the data folder.
    static constexpr const char* PrefsFileName = "preferences.db";

private:
    void OnMainSceneLoaded();

    engine::Runtime& _runtime;
    Options _options;
    // Held from Start until the game is gone (declared before the services, so released after
    // everything that writes to the data folder).
    std::unique_ptr<engine::FolderLock> _dataLock;
    AppServices _services;
    LoadSceneController* _loader = nullptr;
    bool _mainUp = false;
    engine::Subscription _sceneLoaded;
};
