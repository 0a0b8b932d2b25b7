/*
 * Creates the local services, hands their ownership to PlatformServices and keeps raw pointers to
 * the concrete types. Set turns a pair of texts, such as "games_cloud" and "fail", into calls on
 * those pointers. Create must therefore run first, and the pointers are usable only while the
 * services object still owns what it was given. Settings act on the live objects and are not
 * written to disk here.
 */
#include "platform/local/LocalPlatform.h"

#include <cstdlib>

#include "engine/Files.h"
#include "platform/local/LocalAdsService.h"
#include "platform/local/LocalConsentService.h"
#include "platform/local/LocalGamesService.h"
#include "platform/local/LocalNotificationService.h"
#include "platform/local/LocalRemoteConfigService.h"
#include "platform/local/LocalShareService.h"
#include "platform/local/LocalStoreService.h"
#include "platform/local/LocalUrlOpener.h"

LocalPlatform LocalPlatform::Create(const LocalPlatformOptions& options, PlatformServices& services) {
    LocalPlatform handles;
    auto consent = std::make_unique<LocalConsentService>();
    // The raw pointer is taken before the move, because the unique_ptr is null afterwards. The
    // same order is kept for each service below.
    handles.Consent = consent.get();
    services.Consent = std::move(consent);

    auto remote = std::make_unique<LocalRemoteConfigService>(options.Web, options.RemoteConfigUrl,
                                                             options.WebTimeoutSeconds);
    handles.RemoteConfig = remote.get();
    services.RemoteConfig = std::move(remote);

    // Without a data folder the path is empty, which makes the notification service keep its state
    // in memory only.
    std::string notificationFile =
        options.DataDir.empty() ? std::string()
                                : engine::Files::JoinPath(options.DataDir, LocalNotificationService::FileName);
    auto notifications = std::make_unique<LocalNotificationService>(notificationFile);
    handles.Notifications = notifications.get();
    services.Notifications = std::move(notifications);

    auto ads = std::make_unique<LocalAdsService>();
    handles.Ads = ads.get();
    services.Ads = std::move(ads);

    std::string ledger = options.DataDir.empty() ? std::string()
                                                 : engine::Files::JoinPath(options.DataDir, StoreLedger::FileName);
    auto store = std::make_unique<LocalStoreService>(ledger);
    LocalStoreService::Outcome outcome;
    // The outcome variable starts uninitialised and is read only after ParseOutcome has returned
    // true. An empty or unknown text leaves the store's own default in force, without an error.
    if (!options.StoreOutcome.empty() && LocalStoreService::ParseOutcome(options.StoreOutcome, outcome))
        store->SetOutcome(outcome);
    LocalStoreService::Currency currency;
    if (!options.StoreCurrency.empty() && LocalStoreService::ParseCurrency(options.StoreCurrency, currency))
        store->SetCurrency(currency);
    handles.Store = store.get();
    services.Store = std::move(store);

    // An explicit cloud folder wins, which lets two data folders share one. Otherwise a DataDir of
    // "save" gives the "cloud" folder inside "save", and with neither set it is "cloud" relative
    // to the working directory.
    std::string cloud = !options.CloudDir.empty() ? options.CloudDir
                        : options.DataDir.empty()  ? std::string("cloud")
                                                   : engine::Files::JoinPath(options.DataDir, "cloud");
    auto games = std::make_unique<LocalGamesService>(cloud);
    handles.Games = games.get();
    services.Games = std::move(games);

    // Captures options by reference, which is fine because the lambda is used only within this
    // call.
    auto inData = [&options](const char* name) {
        return options.DataDir.empty() ? std::string() : engine::Files::JoinPath(options.DataDir, name);
    };
    auto urls = std::make_unique<LocalUrlOpener>(inData(LocalUrlOpener::FileName), options.RecordUrlsOnly);
    handles.Urls = urls.get();
    services.Urls = std::move(urls);
    auto share = std::make_unique<LocalShareService>(inData(LocalShareService::FileName));
    handles.Share = share.get();
    services.Share = std::move(share);
    return handles;
}

// Joins the settings handled in Set with those the ad service handles itself. A new branch in Set
// needs its name added here too.
std::vector<std::string> LocalPlatform::SettingNames() {
    std::vector<std::string> names{"consent",       "notifications", "ads_init",       "games_signin",
                                   "games_cloud",   "service_delay", "store.outcome",  "store.currency",
                                   "store.finish",  "store.init"};
    for (const std::string& name : LocalAdsService::SettingNames()) names.push_back(name);
    return names;
}

std::string LocalPlatform::Set(const std::string& name, const std::string& value) {
    auto bad = [&] { return "unknown value '" + value + "' for " + name; };
    if (name == "consent" && Consent) {
        // Silence is a flag of the delivery, not an answer. It is rewritten on each call, so a
        // later "accept" lifts an earlier "never"; "never" also resets the answer to accept.
        Consent->Delivery().Never = value == "never";
        if (value == "accept" || value == "never") Consent->SetAnswer(LocalConsentService::Answer::Accept);
        else if (value == "refuse") Consent->SetAnswer(LocalConsentService::Answer::Refuse);
        else if (value == "error") Consent->SetAnswer(LocalConsentService::Answer::Error);
        else if (value == "ask") Consent->SetAnswer(LocalConsentService::Answer::Ask);
        else return bad();
        return "";
    }
    if (name == "notifications" && Notifications) {
        // Works as for consent: "allow" or "deny" ends an earlier "never".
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
    // Passing 0 to rfind makes it a prefix test. "ads_init" does not match because of its
    // underscore, and the ad service validates the rest of the name and the value.
    if (name.rfind("ads.", 0) == 0 && Ads) return Ads->Set(name, value);
    if (name == "games_signin" && Games) {
        if (value == "ok") Games->SetSignInSucceeds(true);
        else if (value == "fail") Games->SetSignInSucceeds(false);
        else return bad();
        return "";
    }
    if (name == "games_cloud" && Games) {
        // The silent case is a cloud mode here rather than the delivery's Never flag, so it is set
        // apart from the service's other answers.
        if (value == "ok") Games->SetCloudMode(LocalGamesService::CloudMode::Ok);
        else if (value == "fail") Games->SetCloudMode(LocalGamesService::CloudMode::Fail);
        else if (value == "never") Games->SetCloudMode(LocalGamesService::CloudMode::Never);
        else return bad();
        return "";
    }
    if (name == "store.outcome" && Store) {
        LocalStoreService::Outcome outcome;
        if (!LocalStoreService::ParseOutcome(value, outcome)) return bad();
        Store->SetOutcome(outcome);
        return "";
    }
    if (name == "store.currency" && Store) {
        LocalStoreService::Currency currency;
        if (!LocalStoreService::ParseCurrency(value, currency)) return bad();
        Store->SetCurrency(currency);
        return "";
    }
    if (name == "store.finish" && Store) {
        if (value != "on" && value != "lost") return bad();
        // With "lost", finishing a purchase no longer reaches the ledger, which lets a script play
        // a confirmation that went astray.
        Store->SetFinishing(value == "on");
        return "";
    }
    if (name == "store.init" && Store) {
        if (value != "ok" && value != "fail") return bad();
        Store->SetInitSucceeds(value == "ok");
        return "";
    }
    if (name == "service_delay") {
        char* end = nullptr;
        double seconds = std::strtod(value.c_str(), &end);
        // The whole text must be a number of zero or more: "2.5" passes, while "2s" fails because
        // parsing stops at the "s". Empty text needs its own check, since there the end pointer
        // already stands at the terminator.
        if (!end || *end || value.empty() || seconds < 0) return bad();
        // A service without a handle contributes a null pointer, which the loop skips.
        for (LocalDelivery* d : {Consent ? &Consent->Delivery() : nullptr, Notifications ? &Notifications->Delivery() : nullptr,
                                 Ads ? &Ads->Delivery() : nullptr, Games ? &Games->Delivery() : nullptr,
                                 RemoteConfig ? &RemoteConfig->Delivery() : nullptr, Store ? &Store->Delivery() : nullptr}) {
            if (!d) continue;
            d->DelaySeconds = seconds;
            // A delay of 0 also turns the worker thread off, so "service_delay 0" undoes an
            // earlier "service_delay 2". The Never flag is left as it was.
            d->OnWorkerThread = seconds > 0;
        }
        return "";
    }
    // Also reached for a known name whose service handle is null, as on a LocalPlatform that
    // Create did not fill.
    return "unknown setting " + name;
}
