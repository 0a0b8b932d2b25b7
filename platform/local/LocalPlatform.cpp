#include "platform/local/LocalPlatform.h"

#include <cstdlib>

#include "engine/Files.h"
#include "platform/local/LocalAdsService.h"
#include "platform/local/LocalConsentService.h"
#include "platform/local/LocalGamesService.h"
#include "platform/local/LocalNotificationService.h"
#include "platform/local/LocalRemoteConfigService.h"
#include "platform/local/LocalStoreService.h"

LocalPlatform LocalPlatform::Create(const LocalPlatformOptions& options, PlatformServices& services) {
    LocalPlatform handles;
    auto consent = std::make_unique<LocalConsentService>();
    handles.Consent = consent.get();
    services.Consent = std::move(consent);

    auto remote = std::make_unique<LocalRemoteConfigService>(options.Web, options.RemoteConfigUrl,
                                                             options.WebTimeoutSeconds);
    handles.RemoteConfig = remote.get();
    services.RemoteConfig = std::move(remote);

    std::string notificationFile =
        options.DataDir.empty() ? std::string()
                                : engine::Files::JoinPath(options.DataDir, LocalNotificationService::FileName);
    auto notifications = std::make_unique<LocalNotificationService>(notificationFile);
    handles.Notifications = notifications.get();
    services.Notifications = std::move(notifications);

    auto ads = std::make_unique<LocalAdsService>();
    handles.Ads = ads.get();
    services.Ads = std::move(ads);

    auto store = std::make_unique<LocalStoreService>();
    handles.Store = store.get();
    services.Store = std::move(store);

    std::string cloud = options.DataDir.empty() ? std::string("cloud") : engine::Files::JoinPath(options.DataDir, "cloud");
    auto games = std::make_unique<LocalGamesService>(cloud);
    handles.Games = games.get();
    services.Games = std::move(games);
    return handles;
}

std::vector<std::string> LocalPlatform::SettingNames() {
    return {"consent", "notifications", "ads_init", "games_signin", "service_delay"};
}

std::string LocalPlatform::Set(const std::string& name, const std::string& value) {
    auto bad = [&] { return "unknown value '" + value + "' for " + name; };
    if (name == "consent" && Consent) {
        Consent->Delivery().Never = value == "never";
        if (value == "accept" || value == "never") Consent->SetAnswer(LocalConsentService::Answer::Accept);
        else if (value == "refuse") Consent->SetAnswer(LocalConsentService::Answer::Refuse);
        else if (value == "error") Consent->SetAnswer(LocalConsentService::Answer::Error);
        else if (value == "ask") Consent->SetAnswer(LocalConsentService::Answer::Ask);
        else return bad();
        return "";
    }
    if (name == "notifications" && Notifications) {
        Notifications->Delivery().Never = value == "never";
        if (value == "allow" || value == "never") Notifications->SetAnswer(true);
        else if (value == "deny") Notifications->SetAnswer(false);
        else return bad();
        return "";
    }
    if (name == "ads_init" && Ads) {
        Ads->Delivery().Never = value == "never";
        if (value == "ok" || value == "never") Ads->SetInitSucceeds(true);
        else if (value == "fail") Ads->SetInitSucceeds(false);
        else return bad();
        return "";
    }
    if (name == "games_signin" && Games) {
        if (value == "ok") Games->SetSignInSucceeds(true);
        else if (value == "fail") Games->SetSignInSucceeds(false);
        else return bad();
        return "";
    }
    if (name == "service_delay") {
        char* end = nullptr;
        double seconds = std::strtod(value.c_str(), &end);
        if (!end || *end || value.empty() || seconds < 0) return bad();
        for (LocalDelivery* d : {Consent ? &Consent->Delivery() : nullptr, Notifications ? &Notifications->Delivery() : nullptr,
                                 Ads ? &Ads->Delivery() : nullptr, Games ? &Games->Delivery() : nullptr,
                                 RemoteConfig ? &RemoteConfig->Delivery() : nullptr, Store ? &Store->Delivery() : nullptr}) {
            if (!d) continue;
            d->DelaySeconds = seconds;
            d->OnWorkerThread = seconds > 0;
        }
        return "";
    }
    return "unknown setting " + name;
}
