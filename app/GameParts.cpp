#include "app/GameParts.h"

#include "economy/CoinStore.h"
#include "gameplay/GameScreenBuilder.h"
#include "gameplay/HintController.h"
#include "packs/MainController.h"

std::vector<GamePart> GameParts::Default() {
    return {GameScreenBuilder::Part(), HintController::Part(), MainController::Part(), CoinStore::Part()};
}
