/*
 * Yields a part that fills two slots of the scene's context, main screen and level flow. Each is
 * tested separately, so one already taken is left alone.
 */
#include "support/ShellStandIns.h"

#include "engine/Node.h"
#include "support/GameScreenPreview.h"
#include "support/PackButtonsScreen.h"
#include "ui/ManagerSingletons.h"

namespace glimmo_test {

GamePart ShellStandIns() {
    return {"ShellStandIns", [](GamePartScene& scene) {
                ManagerSingletons& context = scene.Context;
                if (!context.MainController) {
                    auto& main = scene.MainScreen.AddComponent<PackButtonsScreen>();
                    // Set before AddInitialized, so Initialized finds this scene's context and
                    // does not look up the global instance.
                    main.ManagerSingletons = &context;
                    context.SetMainScreen(&main);
                    scene.AddInitialized(main);
                }
                if (!context.GameController) {
                    auto& game = scene.GameScreen.AddComponent<GameScreenPreview>();
                    game.ManagerSingletons = &context;
                    context.SetGameFlow(&game);
                    scene.AddInitialized(game);
                }
            }};
}

} // namespace glimmo_test
