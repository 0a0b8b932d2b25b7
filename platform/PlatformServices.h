#pragma once
// The outside services the game reaches through SDK-neutral interfaces, as one bundle that
// the start-up hands to the application context. Analytics services are handed over by the
// analytics pipeline on its own.
#include <memory>

#include "platform/IAdsService.h"
#include "platform/IConsentService.h"
#include "platform/IGamesService.h"
#include "platform/INotificationsSdk.h"
#include "platform/IRemoteConfigService.h"
#include "platform/IShareService.h"
#include "platform/IStoreService.h"
#include "platform/IUrlOpener.h"

struct PlatformServices {
    std::unique_ptr<IConsentService> Consent;
    std::unique_ptr<IRemoteConfigService> RemoteConfig;
    std::unique_ptr<INotificationsSdk> Notifications;
    std::unique_ptr<IAdsService> Ads;
    std::unique_ptr<IStoreService> Store;
    std::unique_ptr<IGamesService> Games;
    std::unique_ptr<IUrlOpener> Urls;
    std::unique_ptr<IShareService> Share;
};
