#pragma once
// How a subsystem of the game plugs into the main scene. A part's Build runs as one load step
// of the scene, after the shell's own parts are made (the context is configured, the screens,
// headers, pools, sounds and the dialog service exist). There it builds its nodes and
// components — the level flow fills the game screen's areas — registers itself with the
// context (SetGameFlow, SetMainScreen ...), adds the components whose set-up belongs in the
// start-up walk (AddInitialized, in part order after the shell's) and, when it brings
// services, adds their installer (ManagerSingletons::AddServiceInstaller).
#include <functional>
#include <string>
#include <vector>

namespace engine {
class Node;
}
class IInitialized;
class ManagerSingletons;

struct GamePartScene {
    ManagerSingletons& Context;
    engine::Node& SceneRoot;
    engine::Node& MainScreen;
    engine::Node& GameScreen;
    std::vector<IInitialized*>& Walk;

    void AddInitialized(IInitialized& component) { Walk.push_back(&component); }
};

struct GamePart {
    std::string Name;
    std::function<void(GamePartScene& scene)> Build;
};
