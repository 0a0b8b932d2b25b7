#pragma once
// The local-notifications SDK: a channel, scheduled notifications, the post-notifications
// permission and the notification that opened the app.
#include <functional>
#include <optional>
#include <string>

struct NotificationChannel {
    std::string Id;
    std::string Name;
    std::string Description;
    int Importance = 3; // 1 low .. 4 high
};

struct ScheduledNotification {
    std::string ChannelId;
    std::string Title;
    std::string Text;
    double FireInSeconds = 0; // from the moment it is sent
    std::string IntentData;   // handed back when the player opens the app through it
    std::string SmallIcon;    // resource names of the icons
    std::string LargeIcon;
    bool BigText = false;     // the expandable big-text style
    float Color[4] = {0, 0, 0, 0}; // accent colour, red green blue alpha in 0..1
};

enum class NotificationPermission { Undecided, Allowed, Denied };

class INotificationsSdk {
public:
    virtual ~INotificationsSdk() = default;
    virtual void RegisterChannel(const NotificationChannel& channel) = 0;
    virtual void Send(const ScheduledNotification& notification) = 0;
    virtual void CancelAll() = 0;
    // The decision stored by an earlier request (Undecided when none was made yet).
    virtual NotificationPermission StoredPermission() const = 0;
    // Asks the player. With a stored decision the answer comes at once, on the calling thread;
    // otherwise when the player answers (possibly on another thread).
    virtual void RequestPermission(std::function<void(bool allowed)> answered) = 0;
    // The intent data of the notification that opened the app, if it was opened by one.
    virtual std::optional<std::string> LastNotificationIntent() const = 0;
};
