/*
 * Wires the notification controller to the game's context. Most dependencies are passed as
 * callbacks that look up the context's services when called, so the context must outlive the
 * controller.
 */
#include "app/NotificationControllerProvider.h"

#include "analytics/AnalyticsController.h"
#include "analytics/EventAnalyticOpenFromNotifications.h"
#include "app/BaseNotificationController.h"
#include "app/NotificationServiceAndroid.h"
#include "localization/LocalizeManager.h"
#include "persistence/SaveManager.h"
#include "platform/PlatformServices.h"
#include "ui/ManagerSingletons.h"

std::unique_ptr<INotificationController> NotificationControllerProvider::CreateNotificationController(
    ManagerSingletons& context) {
    INotificationsSdk* sdk = context.Platform().Notifications.get();
    ManagerSingletons* ctx = &context;
    BaseNotificationController::Deps deps;
    // The language is asked for through a callback, so a change made during play reaches later
    // notifications.
    deps.Service = std::make_unique<NotificationServiceAndroid>(sdk, [ctx] {
        return ctx->SaveManager() ? ctx->SaveManager()->CurrentLanguage() : std::string();
    });
    deps.Setting = context.Setting;
    // Unlike the callbacks, this pointer is read once, so the save manager has to exist already.
    deps.Save = context.SaveManager();
    deps.RandomText = [ctx](const std::string& key) {
        return ctx->LocalizeManager() ? ctx->LocalizeManager()->LocaleRandString(key) : std::string();
    };
    // Without an SDK this reports false.
    deps.OpenedFromNotification = [sdk] { return sdk && sdk->LastNotificationIntent().has_value(); };
    deps.ReportOpenedFromNotification = [ctx] {
        if (AnalyticsController* analytics = ctx->Analytics())
            analytics->Analytics().TrackEvent(EventAnalyticOpenFromNotifications());
    };
    return std::make_unique<BaseNotificationController>(std::move(deps));
}
