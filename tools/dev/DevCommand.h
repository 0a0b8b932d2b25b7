#pragma once
// Registry of glimmo-dev's developer tools. Each tool lives in its own file under tools/dev/
// and registers itself with a static DevCommandRegistration.
#include <functional>
#include <string>
#include <vector>

namespace dev {

struct DevCommand {
    std::string Name;   // first word on the command line, e.g. "letters" or "pack"
    std::string Usage;  // one line shown by `glimmo-dev help`
    // Receives the words after the name; returns the process exit code.
    std::function<int(const std::vector<std::string>& args)> Run;
};

std::vector<DevCommand>& DevCommands();

struct DevCommandRegistration {
    explicit DevCommandRegistration(DevCommand command);
};

} // namespace dev
