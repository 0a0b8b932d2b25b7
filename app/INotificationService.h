#pragma once
// The game's reminders as the notification controller sees them: one notification with its
// title, text and delay, cancelling every pending one, and registering the game's channel.
#include <string>

class INotificationService {
public:
    virtual ~INotificationService() = default;
    virtual void NotificationMessage(const std::string& title, const std::string& content, double seconds) = 0;
    virtual void CleanNotification() = 0;
    virtual void RegisterNotification() = 0;
};
