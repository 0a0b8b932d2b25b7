#include "app/GameParts.h"

#include "events/WeeklyEventPart.h"
#include "gameplay/GameScreenBuilder.h"
#include "gameplay/HintController.h"
#include "packs/MainController.h"

std::vector<GamePart> GameParts::Default() {
    return {GameScreenBuilder::Part(), HintController::Part(), MainController::Part(), WeeklyEventPart::Part()};
}
