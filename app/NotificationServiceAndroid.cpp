/*
 * Passes reminders to the platform's notifications SDK and asks for the permission to show them.
 * Without an SDK the member functions do nothing.
 */
#include "app/NotificationServiceAndroid.h"

#include <atomic>
#include <memory>

#include "engine/Runtime.h"
#include "platform/INotificationsSdk.h"

void NotificationServiceAndroid::NotificationMessage(const std::string& title, const std::string& content, double seconds) {
    if (!_sdk) return;
    ScheduledNotification n;
    n.ChannelId = ChannelId;
    n.Title = title;
    n.Text = content;
    n.FireInSeconds = seconds;
    n.SmallIcon = ChannelSmallIcon;
    // The language is appended to the icon's name, so each language can have its own large icon.
    n.LargeIcon = std::string(ChannelLargeIcon) + (_language ? _language() : std::string());
    n.BigText = true;
    const float cyan[4] = {0, 1, 1, 1};
    for (int i = 0; i < 4; ++i) n.Color[i] = cyan[i];
    _sdk->Send(n);
}

void NotificationServiceAndroid::CleanNotification() {
    if (_sdk) _sdk->CancelAll();
}

void NotificationServiceAndroid::RegisterNotification() {
    if (_sdk) _sdk->RegisterChannel({ChannelId, ChannelName, ChannelDescription, 3});
}

engine::Routine NotificationServiceAndroid::PermissionRequest(INotificationsSdk& sdk,
                                                              std::function<void(bool allowed, bool timedOut)> onAllowed,
                                                              double timeoutSeconds) {
    // A stored decision is reported at once, without a new request or a frame's wait.
    const NotificationPermission stored = sdk.StoredPermission();
    if (stored != NotificationPermission::Undecided) {
        if (onAllowed) onAllowed(stored == NotificationPermission::Allowed, false);
        co_return;
    }
    struct Answer {
        std::atomic<bool> Done{false};
        std::atomic<bool> Allowed{false};
    };
    // Shared with the SDK's callback, which may answer after this routine has timed out and ended.
    auto answer = std::make_shared<Answer>();
    sdk.RequestPermission([answer](bool allowed) {
        answer->Allowed.store(allowed);
        // Done is stored after Allowed, so whoever sees Done also sees the final answer.
        answer->Done.store(true);
    });
    engine::Runtime* runtime = engine::Runtime::Current();
    const double deadline = (runtime ? runtime->Time().RealTime : 0) + timeoutSeconds;
    while (!answer->Done.load() && runtime && runtime->Time().RealTime < deadline) co_await engine::WaitFrames(1);
    // Read once, so both reported values agree: a time-out gives allowed false and timedOut true.
    const bool done = answer->Done.load();
    if (onAllowed) onAllowed(done && answer->Allowed.load(), !done);
}
