#include "app/GameParts.h"

#include "app/ConsentCooldownPart.h"
#include "gameplay/GameScreenBuilder.h"
#include "gameplay/HintController.h"
#include "packs/MainController.h"
#include "tutorials/GameTutorialController.h"
#include "tutorials/MenuTutorialController.h"
#include "tutorials/ModeTutorialController.h"

std::vector<GamePart> GameParts::Default() {
    return {GameScreenBuilder::Part(),      HintController::Part(),         MainController::Part(),
            ModeTutorialController::Part(), GameTutorialController::Part(), MenuTutorialController::Part(),
            ConsentCooldownPart::Part()};
}
