#pragma once
// Builds the main scene "glimmo", one step a frame (the loading scene shows the progress):
//   Scene/Systems   the context, palette, sounds, pools, screens, back key, start-up walk
//   Scene/Main      the main screen: Main/Background, Main/Header, the main screen's content
//   Scene/Game      the game screen: Game/Background, Game/Header and the areas the level
//                   flow fills, top to bottom Game/Picture, Game/Progress, Game/Answer,
//                   Game/Chars, Game/Buttons
//   Scene/Dialogs   the dialog service's element (every dialog opens here, above the screens)
//   Scene/Pools     idle pooled objects (inactive)
// then one step per game part, then the stand-ins for a main screen or level flow that no
// part registered.
#include <vector>

#include "engine/SceneManager.h"
#include "ui/GamePart.h"

struct AppServices;

class MainSceneBuilder {
public:
    static std::vector<engine::SceneManager::Step> Steps(AppServices& services, std::vector<GamePart> parts);
    // The game screen's areas, top to bottom.
    static std::vector<const char*> GameAreas();
};
