/*
 * Collects the tools registered during static initialization; the function-local static exists
 * before the first push.
 */
#include "tools/dev/DevCommand.h"

namespace dev {

std::vector<DevCommand>& DevCommands() {
    static std::vector<DevCommand> commands;
    return commands;
}

DevCommandRegistration::DevCommandRegistration(DevCommand command) {
    DevCommands().push_back(std::move(command));
}

} // namespace dev
