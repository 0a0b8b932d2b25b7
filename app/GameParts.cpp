#include "app/GameParts.h"

#include "ads/AdsManager.h"
#include "ads/AdsPart.h"
#include "app/ConsentCooldownPart.h"
#include "app/NotificationsPart.h"
#include "app/ShareManager.h"
#include "economy/CoinStore.h"
#include "economy/PurchasesController.h"
#include "economy/RatePrompt.h"
#include "engine/Node.h"
#include "events/WeeklyEventPart.h"
#include "gameplay/GameScreenBuilder.h"
#include "gameplay/HintController.h"
#include "packs/CountTimeActiveGame.h"
#include "packs/MainController.h"
#include "packs/PlayServiceController.h"
#include "tutorials/GameTutorialController.h"
#include "tutorials/MenuTutorialController.h"
#include "tutorials/ModeTutorialController.h"
#include "ui/ManagerSingletons.h"

namespace {

// The coin store and the advertising layer sit side by side in the layers; a purchase that
// switches advertising off reaches the ad layer (its banner goes) through the composition root.
GamePart LinkStoreAndAds() {
    return {"StoreAndAds", [](GamePartScene& scene) {
                engine::Node* root = &scene.SceneRoot;
                scene.Context.AddServiceInstaller([root](ManagerSingletons&) {
                    engine::Node* storeNode = root->FindChild("CoinStore");
                    engine::Node* adsNode = root->FindChild("Advertising");
                    CoinStore* store = storeNode ? storeNode->GetComponent<CoinStore>() : nullptr;
                    AdsManager* ads = adsNode ? adsNode->GetComponent<AdsManager>() : nullptr;
                    if (store && ads && store->Purchases()) store->Purchases()->UpdateNoAds = [ads] { ads->UpdateNoAds(); };
                });
            }};
}

} // namespace

std::vector<GamePart> GameParts::Default() {
    return {AdsPart::Part(),              GameScreenBuilder::Part(),     RatePrompt::Part(),            HintController::Part(),        ShareManager::Part(),
            MainController::Part(),       NotificationsPart::Part(),     CoinStore::Part(),             WeeklyEventPart::Part(),
            ModeTutorialController::Part(), GameTutorialController::Part(), MenuTutorialController::Part(),
            PlayServiceController::Part(), CountTimeActiveGame::Part(), ConsentCooldownPart::Part(), LinkStoreAndAds()};
}
