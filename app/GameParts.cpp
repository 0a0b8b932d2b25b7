#include "app/GameParts.h"

#include "ads/AdsPart.h"
#include "gameplay/GameScreenBuilder.h"
#include "gameplay/HintController.h"
#include "packs/MainController.h"

std::vector<GamePart> GameParts::Default() {
    return {AdsPart::Part(), GameScreenBuilder::Part(), HintController::Part(), MainController::Part()};
}
