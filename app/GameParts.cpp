#include "app/GameParts.h"

#include "ads/AdsManager.h"
#include "ads/AdsPart.h"
#include "analytics/AnalyticHelper.h"
#include "analytics/AnalyticsController.h"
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
#include "model/Setting.h"
#include "persistence/SaveManager.h"
#include "ui/AppServices.h"
#include "ui/IInitialized.h"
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

// The analytics' start-up records, once per run, in the start-up walk after the context.
class AnalyticsStart : public engine::Component, public IInitialized {
public:
    ManagerSingletons* context = nullptr;
    void Initialized() override {
        if (_done || !context || !context->Analytics() || !context->SaveManager()) return;
        _done = true;
        AnalyticHelper::Deps deps;
        deps.Analytics = &context->Analytics()->Analytics();
        deps.Save = context->SaveManager();
        AppServices* services = &context->Services();
        deps.Now = [services] { return services->Clock.Now(); };
        deps.MoneyStart = context->Setting ? context->Setting->moneyStart : 0;
        ManagerSingletons* ctx = context;
        deps.SendDeviceId = [ctx] { ctx->Analytics()->SendDeviceId(*ctx->SaveManager()); };
        AnalyticHelper(std::move(deps)).StartUpCheck();
    }

private:
    bool _done = false;
};

GamePart StartAnalytics() {
    return {"AnalyticsStart", [](GamePartScene& scene) {
                auto& start = scene.SceneRoot.AddChild("AnalyticsStart").AddComponent<AnalyticsStart>();
                start.context = &scene.Context;
                scene.AddInitialized(start);
            }};
}

} // namespace

std::vector<GamePart> GameParts::Default() {
    return {StartAnalytics(),             AdsPart::Part(),              GameScreenBuilder::Part(),     RatePrompt::Part(),            HintController::Part(),        ShareManager::Part(),
            MainController::Part(),       NotificationsPart::Part(),     CoinStore::Part(),             WeeklyEventPart::Part(),
            ModeTutorialController::Part(), GameTutorialController::Part(), MenuTutorialController::Part(),
            PlayServiceController::Part(), CountTimeActiveGame::Part(), ConsentCooldownPart::Part(), LinkStoreAndAds()};
}
