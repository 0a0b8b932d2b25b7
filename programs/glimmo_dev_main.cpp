// glimmo-dev: the developer tools (content checks, previews). `glimmo-dev help` lists them.
#include <cstdio>
#include <string>
#include <vector>

#include "tools/dev/DevCommand.h"

// Exit status is 0 for requested help, 2 for a missing or unknown command, and otherwise whatever
// the command returns.
int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    auto& commands = dev::DevCommands();
    if (args.empty() || args[0] == "help" || args[0] == "--help") {
        std::printf("usage: glimmo-dev COMMAND [ARGS]\n");
        for (const auto& c : commands) std::printf("  %s\n", c.Usage.c_str());
        return args.empty() ? 2 : 0;
    }
    for (const auto& c : commands) {
        if (c.Name == args[0]) {
            // The command's own name is cut off: "glimmo-dev NAME a b" runs it with {"a", "b"}.
            // The first command with a matching name wins.
            return c.Run(std::vector<std::string>(args.begin() + 1, args.end()));
        }
    }
    std::fprintf(stderr, "glimmo-dev: unknown command '%s' (try 'glimmo-dev help')\n", args[0].c_str());
    return 2;
}
