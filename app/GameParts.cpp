#include "app/GameParts.h"

#include "ads/AdsPart.h"
#include "economy/CoinStore.h"
#include "events/WeeklyEventPart.h"
#include "gameplay/GameScreenBuilder.h"
#include "gameplay/HintController.h"
#include "packs/CountTimeActiveGame.h"
#include "packs/MainController.h"
#include "packs/PlayServiceController.h"

std::vector<GamePart> GameParts::Default() {
    return {AdsPart::Part(),              GameScreenBuilder::Part(),     HintController::Part(),
            MainController::Part(),       CoinStore::Part(),             WeeklyEventPart::Part(),
            PlayServiceController::Part(), CountTimeActiveGame::Part()};
}
