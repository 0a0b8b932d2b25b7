#pragma once
// The reminders over the local-notifications SDK: the game's one channel, notifications with
// the app's icons (the large one per content language), the big-text style and a cyan accent,
// and the post-notifications permission.
#include <functional>
#include <string>

#include "app/INotificationService.h"
#include "engine/Routine.h"

class INotificationsSdk;

class NotificationServiceAndroid final : public INotificationService {
public:
    static constexpr const char* ChannelId = "main_channel_id";
    static constexpr const char* ChannelName = "default";
    static constexpr const char* ChannelDescription = "main channel";
    static constexpr const char* ChannelSmallIcon = "icon_0";
    static constexpr const char* ChannelLargeIcon = "icon_";

    // language: the content language code in force when a notification is made.
    NotificationServiceAndroid(INotificationsSdk* sdk, std::function<std::string()> language)
        : _sdk(sdk), _language(std::move(language)) {}

    void NotificationMessage(const std::string& title, const std::string& content, double seconds) override;
    void CleanNotification() override;
    void RegisterNotification() override;

    // Asks for the permission to post notifications: a decision stored by the SDK answers at
    // once; otherwise the request waits a frame at a time while the player has not answered,
    // at most timeoutSeconds of real time (then onAllowed hears false and timedOut true).
    static engine::Routine PermissionRequest(INotificationsSdk& sdk, std::function<void(bool allowed, bool timedOut)> onAllowed,
                                             double timeoutSeconds);

private:
    INotificationsSdk* _sdk;
    std::function<std::string()> _language;
};
