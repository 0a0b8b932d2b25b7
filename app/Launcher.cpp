/*
 * Turns the command line into a run: arguments become options, and the options decide whether the
 * game or an engine showcase comes up on a new runtime. A headless run is driven entirely by a
 * script, while a windowed one runs the frame loop with an optional script ticking along. The data
 * folder and the settings must be in place before the game starts, because it reads both then.
 * Exit code 2 stands for unusable input, 1 for a failed start or a failed script in a window; a
 * headless run passes on the script runner's own code.
 */
#include "app/Launcher.h"

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "app/GameApp.h"
#include "app/GameParts.h"
#include "config/AppSettings.h"
#include "engine/Files.h"
#include "engine/Log.h"
#include "engine/Runtime.h"
#include "engine/SceneManager.h"
#include "engine/ScriptRunner.h"

// Stops at the first bad argument; options read before it have already been stored. The error
// pointer may be null.
bool Launcher::ParseArgs(const std::vector<std::string>& args, LaunchOptions& options, std::string* error) {
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) {
                if (error) *error = a + " needs a value";
                return false;
            }
            // Moving i on keeps the loop from reading the value as an option. For "--script a.txt"
            // at 0 and 1, i becomes 1 here and the loop continues at 2. The next word is taken
            // even if it starts with dashes.
            out = args[++i];
            return true;
        };
        if (a == "--headless") options.Headless = true;
        else if (a == "--showcase") options.Showcase = true;
        else if (a == "--data-dir") { if (!value(options.DataDir)) return false; }
        else if (a == "--settings") { if (!value(options.SettingsFile)) return false; }
        else if (a == "--script") { if (!value(options.ScriptFile)) return false; }
        else if (a == "--screenshot-dir") { if (!value(options.ScreenshotDir)) return false; }
        else if (a == "--size") {
            std::string size;
            if (!value(size)) return false;
            int w = 0, h = 0;
            // Both numbers must be read and lie from 100 to 8192: "540x" yields only one number
            // and "50x960" is too narrow, so both are refused.
            if (std::sscanf(size.c_str(), "%dx%d", &w, &h) != 2 || w < 100 || h < 100 || w > 8192 || h > 8192) {
                if (error) *error = "--size takes WIDTHxHEIGHT, e.g. 540x960";
                return false;
            }
            options.Width = w;
            options.Height = h;
        } else {
            if (error) *error = "unknown option " + a;
            return false;
        }
    }
    return true;
}

std::string Launcher::Usage() {
    return "usage: glimmo [--headless] [--data-dir DIR] [--settings FILE] [--script FILE] "
           "[--screenshot-dir DIR] [--size WxH] [--showcase]";
}

int Launcher::Run(const LaunchOptions& options, const ShowcaseBuilder& showcase) {
    if (options.Showcase && !showcase) {
        std::fprintf(stderr, "glimmo: this program has no engine showcase\n");
        return 2;
    }
    if (!options.DataDir.empty()) {
        // The result is not checked here; GameApp::Start() makes the folder again and reports a
        // failure.
        engine::Files::MakeDirs(options.DataDir);
        engine::Files::SetDataDir(options.DataDir);
    }
    AppSettings settings;
    if (!options.SettingsFile.empty()) {
        std::string error;
        if (!settings.LoadFile(options.SettingsFile, &error)) {
            std::fprintf(stderr, "glimmo: %s\n", error.c_str());
            return 2;
        }
    }
    engine::RuntimeOptions ro;
    ro.Headless = options.Headless;
    ro.Window.Width = options.Width;
    ro.Window.Height = options.Height;
    ro.OpenAudioDevice = !options.Headless;
    std::string error;
    auto runtime = engine::Runtime::Create(ro, &error);
    if (!runtime) {
        std::fprintf(stderr, "glimmo: %s\n", error.c_str());
        if (!options.Headless) std::fprintf(stderr, "glimmo: run with --headless where there is no display\n");
        return 1;
    }
    // Declared after the runtime so that it is destroyed first: the game's destructor still uses
    // the runtime's canvas and audio.
    std::unique_ptr<GameApp> game;
    if (options.Showcase) {
        runtime->Scenes().Load("showcase", {[showcase](engine::Node& root) { showcase(root); }});
    } else {
        GameApp::Options gameOptions;
        gameOptions.Settings = settings;
#ifndef NDEBUG
        gameOptions.DevelopmentBuild = true;
#endif
        gameOptions.Parts = GameParts::Default();
        game = std::make_unique<GameApp>(*runtime, std::move(gameOptions));
        if (!game->Start(&error)) {
            std::fprintf(stderr, "glimmo: %s\n", error.c_str());
            return 1;
        }
    }

    engine::ScriptRunner script(*runtime, options.ScreenshotDir);
    // The commands hold a pointer to the game, so the runner is declared after it and goes before
    // it. The showcase has no game and gets none of these commands.
    if (game) game->RegisterScriptCommands(script);
    if (!options.ScriptFile.empty() && !script.LoadFile(options.ScriptFile)) {
        std::fprintf(stderr, "glimmo: %s\n", script.Error().c_str());
        return 2;
    }
    if (options.Headless) {
        if (options.ScriptFile.empty()) {
            // Gives a run without a script a definite end, after one second of game time.
            script.LoadText("wait 1\n");
        }
        int code = script.RunHeadless();
        if (code == 0 && options.ScriptFile.empty())
            std::printf("glimmo: no --script given: started the game headless, ran it for 1 s of game time and "
                        "quit (give --script FILE to play a script)\n");
        if (code != 0) std::fprintf(stderr, "glimmo: %s\n", script.Error().c_str());
        return code;
    }
    // Declared outside the condition so that the subscription lasts through the whole frame loop.
    engine::Subscription tick;
    if (!options.ScriptFile.empty()) {
        tick = runtime->OnEndOfFrame.Subscribe([&] {
            // A script that merely reaches its end leaves the window open for the player; only a
            // failure or a request to quit closes it.
            if (!script.Tick() && (script.Failed() || script.QuitAsked())) runtime->Quit();
        });
    }
    runtime->RunLoop();
    // A failure only ends the loop above, so its message and exit code are produced here.
    if (script.Failed()) {
        std::fprintf(stderr, "glimmo: %s\n", script.Error().c_str());
        return 1;
    }
    return 0;
}
