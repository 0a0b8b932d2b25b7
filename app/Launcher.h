#pragma once
// Starts the game from the program's command line: the window or the headless backend, the
// data folder, the settings file, a script and its screenshot folder.
#include <functional>
#include <string>
#include <vector>

namespace engine {
class Node;
}

struct LaunchOptions {
    bool Headless = false;
    std::string DataDir;
    std::string SettingsFile;
    std::string ScriptFile;
    std::string ScreenshotDir;
    int Width = 540;
    int Height = 960;
    bool Showcase = false; // the engine showcase instead of the game
};

class Launcher {
public:
    // Parses arguments; false with a message for the player on a bad command line.
    static bool ParseArgs(const std::vector<std::string>& args, LaunchOptions& options, std::string* error);
    static std::string Usage();
    // Builds the engine showcase's scene (the program links one in; the game's library has
    // none).
    using ShowcaseBuilder = std::function<void(engine::Node& root)>;

    // Runs the game (or, with --showcase, the showcase) and returns the process exit code.
    static int Run(const LaunchOptions& options, const ShowcaseBuilder& showcase = {});
};
