/*
 * Assembles the list of parts the main scene is built from and adds two small ones of its own, one
 * linking the coin store to the advertising layer, one sending analytics records. Both only
 * register work while the scene is being built: the first leaves an installer with the application
 * context, the second puts a component into the start-up walk. That component sends its start-up
 * records once, then goes on reporting from subscriptions to screen, money and pack events. The
 * other parts come ready-made from their own subsystems.
 */
#include "app/GameParts.h"

#include "ads/AdsManager.h"
#include "ads/AdsPart.h"
#include "analytics/AnalyticHelper.h"
#include "analytics/AnalyticKeys.h"
#include "analytics/AnalyticsController.h"
#include "analytics/EventAnalyticCoinsBalance.h"
#include "analytics/EventAnalyticScreenView.h"
#include "gameplay/GameController.h"
#include "ui/ScreensControllers.h"
#include "app/ConsentCooldownPart.h"
#include "app/NotificationsPart.h"
#include "app/ShareManager.h"
#include "economy/CoinStore.h"
#include "economy/PurchasesController.h"
#include "economy/RatePrompt.h"
#include "engine/Node.h"
#include "engine/RoutineScheduler.h"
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
#include "persistence/MoneyManager.h"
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
                // The nodes are looked up when the installer runs, not while this part is built,
                // so building it does not need them to exist yet.
                scene.Context.AddServiceInstaller([root](ManagerSingletons&) {
                    engine::Node* storeNode = root->FindChild("CoinStore");
                    engine::Node* adsNode = root->FindChild("Advertising");
                    CoinStore* store = storeNode ? storeNode->GetComponent<CoinStore>() : nullptr;
                    AdsManager* ads = adsNode ? adsNode->GetComponent<AdsManager>() : nullptr;
                    // The link is left out when either component or the store's purchases are
                    // missing. The callback keeps a bare pointer to the ad layer, so it must not
                    // be called once that component is gone.
                    if (store && ads && store->Purchases()) store->Purchases()->UpdateNoAds = [ads] { ads->UpdateNoAds(); };
                });
            }};
}

// The analytics' start-up records, once per run, in the start-up walk after the context.
class AnalyticsStart : public engine::Component, public IInitialized {
public:
    // Not owned; StartAnalytics() sets it right after adding the component.
    ManagerSingletons* context = nullptr;
    void Initialized() override {
        // These checks come before _done is set, so a call that finds something missing changes
        // nothing and a later one can still do the work. After a full pass, _done keeps the
        // handlers below from being subscribed twice.
        if (_done || !context || !context->Analytics() || !context->SaveManager()) return;
        _done = true;
        AnalyticHelper::Deps deps;
        deps.Analytics = &context->Analytics()->Analytics();
        deps.Save = context->SaveManager();
        AppServices* services = &context->Services();
        // Asks the clock at each call instead of storing a time, so a clock changed during the run
        // is followed.
        deps.Now = [services] { return services->Clock.Now(); };
        deps.MoneyStart = context->Setting ? context->Setting->moneyStart : 0;
        ManagerSingletons* ctx = context;
        deps.SendDeviceId = [ctx] { ctx->Analytics()->SendDeviceId(*ctx->SaveManager()); };
        AnalyticHelper helper(std::move(deps));
        helper.StartUpCheck();
        _timeSpent = engine::StartRoutine(GetNode(), helper.TimeSpent());
        IAnalyticsManager* records = &context->Analytics()->Analytics();
        // The main screen shows at start, and again whenever the player comes back to it.
        records->TrackEvent(EventAnalyticScreenView(EventAnalyticScreenView::Main));
        // The screens, the money and the game flow are each optional here: a missing one drops
        // only its own records.
        if (ScreensControllers* screens = context->ScreensControllers)
            _subscriptions += screens->OnScreenChange.Subscribe([records](ScreensControllers::Screens screen) {
                if (screen == ScreensControllers::Screens::Main)
                    records->TrackEvent(EventAnalyticScreenView(EventAnalyticScreenView::Main));
            });
        // The balance goes into the profile after every change.
        if (MoneyManager* money = context->Money())
            _subscriptions += money->OnMoneyUpdate.Subscribe(
                [records, money] { records->TrackProfile(EventAnalyticCoinsBalance(money->Money())); });
        // A finished regular pack counts in the profile (the weekly event's has its own counter).
        if (GameController* flow = GameController::Current())
            _subscriptions += flow->OnPackDone.Subscribe([records, flow] {
                // Checked when the pack is finished, since regular and event packs arrive through
                // the same event.
                if (flow->IsEventPack()) return;
                // The value is 1 for each finished pack; no running total is kept here.
                records->TrackProfile(AnalyticEventPlayer(AnalyticKeys::CompletePacks, AnalyticKeys::AppMetrica,
                                                          int64_t{1}, AnalyticEventPlayer::AttributeType::Counter));
            });
    }

private:
    bool _done = false;
    // A member because the handlers have to outlast Initialized(), where they are subscribed.
    engine::Subscriptions _subscriptions;
    engine::RoutineHandle _timeSpent;
};

// Gives the component a node of its own under the scene root. The context must be set before the
// walk reaches it, because Initialized() returns at once without one.
GamePart StartAnalytics() {
    return {"AnalyticsStart", [](GamePartScene& scene) {
                auto& start = scene.SceneRoot.AddChild("AnalyticsStart").AddComponent<AnalyticsStart>();
                start.context = &scene.Context;
                scene.AddInitialized(start);
            }};
}

} // namespace

// Each call builds a fresh list. The launcher hands it on unchanged, so a part missing here does
// not reach the main scene's builder. The link between store and ads stands last, after the two
// parts it joins.
std::vector<GamePart> GameParts::Default() {
    return {StartAnalytics(),             AdsPart::Part(),              GameScreenBuilder::Part(),     RatePrompt::Part(),            HintController::Part(),        ShareManager::Part(),
            MainController::Part(),       NotificationsPart::Part(),     CoinStore::Part(),             WeeklyEventPart::Part(),
            ModeTutorialController::Part(), GameTutorialController::Part(), MenuTutorialController::Part(),
            PlayServiceController::Part(), CountTimeActiveGame::Part(), ConsentCooldownPart::Part(), LinkStoreAndAds()};
}
