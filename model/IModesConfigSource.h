#pragma once
// Where the modes configuration of the remote values comes from: its text in force and a
// notice each time new remote values are put in force. The remote configuration implements
// it; ModesSetting reads through it.
#include <functional>
#include <string>

#include "engine/Event.h"

class IModesConfigSource {
public:
    virtual ~IModesConfigSource() = default;
    virtual const std::string& ModesConfig() const = 0;
    [[nodiscard]] virtual engine::Subscription SubscribeConfigUpdated(std::function<void()> handler) = 0;
};
