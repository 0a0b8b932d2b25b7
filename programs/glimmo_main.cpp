// glimmo: the game. See `glimmo --help`.
#include <cstdio>
#include <string>
#include <vector>

#include "app/Launcher.h"
#include "tools/showcase/EngineShowcase.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    // Help is looked for in all arguments before parsing, so it also works beside an option that
    // ParseArgs would reject.
    for (auto& a : args) {
        if (a == "--help" || a == "-h") {
            std::printf("%s\n", Launcher::Usage().c_str());
            return 0;
        }
    }
    LaunchOptions options;
    std::string error;
    // On failure the options are not used; the message and the usage go to stderr with status 2.
    if (!Launcher::ParseArgs(args, options, &error)) {
        std::fprintf(stderr, "glimmo: %s\n%s\n", error.c_str(), Launcher::Usage().c_str());
        return 2;
    }
    return Launcher::Run(options, [](engine::Node& root) { EngineShowcase::Build(root); });
}
