/*
 * Builds the ads manager as a component under the main scene's root and connects it to the
 * platform's ad service, analytics, the dialogs' banner seam and the shop. It works in two stages:
 * Part's callback sets up the manager at once, and the service installer it registers adds what
 * depends on the save, the remote values and the coin balance. Until the installer has run, the
 * manager has no rules and allows no placement. Reporting callbacks keep a pointer to the context
 * and fetch analytics at the moment of use, as it may be absent.
 */
#include "ads/AdsPart.h"

#include "ads/AdBannerController.h"
#include "ads/AdsManager.h"
#include "ads/VideoAdShopService.h"
#include "analytics/AnalyticEvent.h"
#include "analytics/AnalyticKeys.h"
#include "analytics/AnalyticsController.h"
#include "analytics/EventAnalyticEarnCoins.h"
#include "analytics/EventAnalyticResourceCoins.h"
#include "config/RemoteConfig.h"
#include "engine/Node.h"
#include "engine/Runtime.h"
#include "platform/IGamesService.h"
#include "platform/PlatformServices.h"
#include "ui/AppServices.h"
#include "ui/MainThreadDispatcher.h"
#include "ui/ManagerSingletons.h"

GamePart AdsPart::Part() {
    return GamePart{"Ads", [](GamePartScene& scene) {
        ManagerSingletons& context = scene.Context;
        AppServices& services = context.Services();
        engine::Node& node = scene.SceneRoot.AddChild("Advertising");
        auto& ads = node.AddComponent<AdsManager>();
        FullscreenAdProvider::Timing timing;
        timing.ShowTimeout = services.Settings.AdShowTimeoutSeconds;
        // A load may take three times as long as a show: a setting of 10 seconds gives a
        // ShowTimeout of 10 and a LoadTimeout of 30.
        timing.LoadTimeout = services.Settings.AdShowTimeoutSeconds * 3;
        timing.RewardGrace = services.Settings.AdRewardGraceSeconds;
        // The three unit ids must stay in the order of Units: banner, interstitial, rewarded. All
        // are strings, so a swap would still compile.
        ads.Setup(context.Platform().Ads.get(),
                  {services.Settings.AdUnitBanner, services.Settings.AdUnitInterstitial, services.Settings.AdUnitRewarded},
                  timing, [](std::function<void()> action) {
                      // The main-thread dispatcher is looked up anew for each action, with the
                      // engine's own queue as the fallback.
                      if (auto* d = MainThreadDispatcher::Current()) d->Enqueue(std::move(action));
                      else if (auto* r = engine::Runtime::Current()) r->Dispatcher().Enqueue(std::move(action));
                  });
        ManagerSingletons* ctx = &context;
        ads.SetReport([ctx](const std::string& name, const std::string& placement) {
            AnalyticsController* analytics = ctx->Analytics();
            if (!analytics) return;
            AnalyticEventContainer record(name, AnalyticKeys::AllServices);
            // Clicks arrive with an empty placement, so their records carry no placement field.
            if (!placement.empty()) record.Add(AnalyticKeys::FieldPlacement, placement);
            analytics->Analytics().TrackEvent(record);
        });
        if (AdBannerController* banner = ads.Banner()) context.SetAdBanner(banner);

        // A watched rewarded video: the achievement's progress and the player attribute.
        ads.FinishRewardVideo.SubscribeForever([ctx] {
            // The event is also raised when a substitute interstitial succeeds in place of a
            // rewarded video, so the achievement and the attribute count that too.
            if (IGamesService* games = ctx->Platform().Games.get()) games->ReportAchievement("achievement_browse_video", 100);
            if (AnalyticsController* analytics = ctx->Analytics())
                analytics->Analytics().TrackProfile(AnalyticEventPlayer(AnalyticKeys::SawRewardedVideo,
                                                                        AnalyticKeys::AllServices, int64_t{1},
                                                                        AnalyticEventPlayer::AttributeType::Counter));
        });

        // The rules and the shop take the remote values and the coin balance once the
        // context has built them.
        AdsManager* adsPtr = &ads;
        context.AddServiceInstaller([adsPtr, &services](ManagerSingletons& c) {
        AdsManager& ads = *adsPtr;
        ManagerSingletons* ctx = &c;
        RemoteConfig* remote = c.remoteConfig();
        SaveManager* save = c.SaveManager();
        // The rules need the save for the cooldown times and the purchased no-ads state. Without
        // it no settings are made and the placements stay refused.
        if (save) {
            AdsSettings::Sources sources;
            // The sources are read again at every Refresh, so they hand over the current remote
            // values. With no remote config the text is empty, which Refresh refuses, leaving the
            // default delays in force, and the substitute flag is true.
            sources.AdConfig = [remote] { return remote ? remote->AdConfig() : std::string(); };
            sources.NoRewardedStitial = [remote] { return remote ? remote->NoRewardedStitial() : true; };
            ads.SetRemoteConfig(std::make_unique<AdsSettings>(*save, services.Clock, std::move(sources)));
        }
        if (remote) {
            // New ad settings apply at once; a text that is not an object keeps those in force.
            remote->OnConfigUpdated.SubscribeForever([adsPtr, remote, ctx] {
                // Settings are absent when there was no save to build them on.
                if (AdsSettings* settings = adsPtr->Settings()) settings->Refresh();
                // Empty keywords are skipped rather than sent as an empty attribute.
                if (AnalyticsController* analytics = ctx->Analytics(); analytics && !remote->AppodealKeywords().empty())
                    analytics->Analytics().TrackProfile(AnalyticEventPlayer(AnalyticKeys::AppodealKeywords,
                                                                            AnalyticKeys::AllServices,
                                                                            remote->AppodealKeywords(),
                                                                            AnalyticEventPlayer::AttributeType::String));
            });
        }

        // The shop's video coins.
        if (c.saveStateStorage() && c.Money() && remote) {
            // The shop needs the keyed storage, the coin balance and the remote config together;
            // if one is absent, no shop is made and the context is not given one.
            VideoAdShopService::Reports reports;
            auto track = [ctx](AnalyticEventContainer& record) {
                if (AnalyticsController* analytics = ctx->Analytics()) analytics->Analytics().TrackEvent(record);
            };
            // The report keeps its own copy of track and runs long after this installer has
            // returned, so track must not capture the installer's locals by reference.
            reports.NoRewardedVideo = [track](const std::string& place) {
                AnalyticEventContainer record(AnalyticKeys::NoRewardedVideo, AnalyticKeys::AllServices);
                record.Add(AnalyticKeys::FieldPlace, place);
                track(record);
            };
            // An earn event and a resource record both go out, with the same coin amount.
            reports.EarnCoins = [ctx](int coins) {
                AnalyticsController* analytics = ctx->Analytics();
                if (!analytics) return;
                analytics->Analytics().TrackEvent(EventAnalyticEarnCoins(AnalyticKeys::CoreGameplay,
                                                                         AnalyticKeys::RewardedFromShop, coins,
                                                                         std::string("shop")));
                analytics->Analytics().TrackResource(
                    EventAnalyticResourceCoins(false, AnalyticKeys::CoreGameplay, AnalyticKeys::RewardedFromShop, coins));
            };
            ads.SetVideoShop(std::make_unique<VideoAdShopService>(ads, *c.saveStateStorage(), remote->VideoAdConfig(),
                                                                  *c.Money(), services.Clock, std::move(reports)));
            // The manager owns the shop and the context gets a plain pointer to it, so this must
            // follow SetVideoShop; before that VideoShop() is null.
            c.SetVideoCoinShop(ads.VideoShop());
        }
        });
    }};
}
