#include "ads/AdsPart.h"

#include "ads/AdBannerController.h"
#include "ads/AdsManager.h"
#include "ads/VideoAdShopService.h"
#include "analytics/AnalyticEvent.h"
#include "analytics/AnalyticKeys.h"
#include "analytics/AnalyticsController.h"
#include "config/RemoteConfig.h"
#include "engine/Node.h"
#include "engine/Runtime.h"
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
        timing.LoadTimeout = services.Settings.AdShowTimeoutSeconds * 3;
        timing.RewardGrace = services.Settings.AdRewardGraceSeconds;
        ads.Setup(context.Platform().Ads.get(),
                  {services.Settings.AdUnitBanner, services.Settings.AdUnitInterstitial, services.Settings.AdUnitRewarded},
                  timing, [](std::function<void()> action) {
                      if (auto* d = MainThreadDispatcher::Current()) d->Enqueue(std::move(action));
                      else if (auto* r = engine::Runtime::Current()) r->Dispatcher().Enqueue(std::move(action));
                  });
        ManagerSingletons* ctx = &context;
        ads.SetReport([ctx](const std::string& name, const std::string& placement) {
            AnalyticsController* analytics = ctx->Analytics();
            if (!analytics) return;
            AnalyticEventContainer record(name, AnalyticKeys::AllServices);
            record.Add(AnalyticKeys::FieldPlacement, placement);
            analytics->Analytics().TrackEvent(record);
        });
        RemoteConfig* remote = context.remoteConfig();
        SaveManager* save = context.SaveManager();
        if (save) {
            AdsSettings::Sources sources;
            sources.AdConfig = [remote] { return remote ? remote->AdConfig() : std::string(); };
            sources.NoRewardedStitial = [remote] { return remote ? remote->NoRewardedStitial() : true; };
            ads.SetRemoteConfig(std::make_unique<AdsSettings>(*save, services.Clock, std::move(sources)));
        }
        if (AdBannerController* banner = ads.Banner()) context.SetAdBanner(banner);

        // The shop's video coins.
        if (context.saveStateStorage() && context.Money() && remote) {
            VideoAdShopService::Reports reports;
            auto track = [ctx](AnalyticEventContainer& record) {
                if (AnalyticsController* analytics = ctx->Analytics()) analytics->Analytics().TrackEvent(record);
            };
            reports.NoRewardedVideo = [track](const std::string& place) {
                AnalyticEventContainer record(AnalyticKeys::NoRewardedVideo, AnalyticKeys::AllServices);
                record.Add(AnalyticKeys::FieldPlace, place);
                track(record);
            };
            reports.EarnCoins = [track](int coins) {
                AnalyticEventContainer record(AnalyticKeys::EarnCoins, AnalyticKeys::AllServices);
                record.Add(AnalyticKeys::FieldItemType, std::string(AnalyticKeys::CoreGameplay));
                record.Add(AnalyticKeys::FieldItemId, std::string(AnalyticKeys::RewardedFromShop));
                record.Add(AnalyticKeys::FieldValue, std::to_string(coins));
                record.Add(AnalyticKeys::FieldPlace, std::string("shop"));
                track(record);
            };
            ads.SetVideoShop(std::make_unique<VideoAdShopService>(ads, *context.saveStateStorage(), remote->VideoAdConfig(),
                                                                  *context.Money(), services.Clock, std::move(reports)));
        }
    }};
}
