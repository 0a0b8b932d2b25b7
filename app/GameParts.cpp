#include "app/GameParts.h"

#include "gameplay/GameScreenBuilder.h"
#include "packs/MainController.h"

std::vector<GamePart> GameParts::Default() {
    return {GameScreenBuilder::Part(), MainController::Part()};
}
