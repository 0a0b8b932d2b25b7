#pragma once
// Builds the desktop stand-ins of every outside service and keeps typed handles to them, so
// tests and scripts can steer them ("set consent refuse", "set notifications never", ...).
#include <string>
#include <vector>

#include "platform/PlatformServices.h"

namespace engine {
class WebClient;
}
class LocalAdsService;
class LocalConsentService;
class LocalGamesService;
class LocalNotificationService;
class LocalRemoteConfigService;
class LocalShareService;
class LocalUrlOpener;
class LocalStoreService;

struct LocalPlatformOptions {
    std::string DataDir;          // notification state and the local cloud live here
    std::string CloudDir;         // the games service's cloud folder; default {DataDir}/cloud
    engine::WebClient* Web = nullptr;
    std::string RemoteConfigUrl;
    double WebTimeoutSeconds = 30;
    // The store stand-in's start values (settings file "store_outcome", "store_currency").
    std::string StoreOutcome;
    std::string StoreCurrency;
    // The address opener only records (headless runs); otherwise it also opens on the desktop.
    bool RecordUrlsOnly = true;
};

class LocalPlatform {
public:
    // Fills services with the stand-ins; the handles stay valid while services holds them.
    static LocalPlatform Create(const LocalPlatformOptions& options, PlatformServices& services);

    LocalConsentService* Consent = nullptr;
    LocalRemoteConfigService* RemoteConfig = nullptr;
    LocalNotificationService* Notifications = nullptr;
    LocalAdsService* Ads = nullptr;
    LocalStoreService* Store = nullptr;
    LocalGamesService* Games = nullptr;
    LocalUrlOpener* Urls = nullptr;
    LocalShareService* Share = nullptr;

    // Script settings. Names and values:
    //   consent accept|refuse|error|never   notifications allow|deny|never
    //   ads_init ok|fail|never               games_signin ok|fail
    //   games_cloud ok|fail|never (the saved-game read and write)
    //   service_delay SECONDS (every stand-in answers that late, from a worker thread)
    //   store.outcome sheet|complete|fail|cancel|pending   store.currency usd|eur|rub
    //   store.finish on|lost   store.init ok|fail
    //   ads.* (the test ad network's fill, viewer, countdown, reward timing, banner, crash;
    //   see LocalAdsService)
    // Returns an error text, or "" when the setting was applied.
    std::string Set(const std::string& name, const std::string& value);
    static std::vector<std::string> SettingNames();
};
