#pragma once
// The desktop stand-in of the local-notifications SDK. Channels, scheduled notifications and
// the permission decision are kept in a JSON file (rewritten atomically), so a later run sees
// the decision and what was scheduled. By default the permission request answers "allowed"
// at once; tests and scripts make it deny, answer late or never.
#include <optional>
#include <string>
#include <vector>

#include "platform/INotificationsSdk.h"
#include "platform/local/LocalDelivery.h"

class LocalNotificationService final : public INotificationsSdk {
public:
    static constexpr const char* FileName = "notifications.json";

    // filePath: where the state is kept; empty keeps it in memory only.
    explicit LocalNotificationService(std::string filePath);

    void RegisterChannel(const NotificationChannel& channel) override;
    void Send(const ScheduledNotification& notification) override;
    void CancelAll() override;
    NotificationPermission StoredPermission() const override;
    void RequestPermission(std::function<void(bool allowed)> answered) override;
    std::optional<std::string> LastNotificationIntent() const override { return _intent; }

    // What the player answers to the next request.
    void SetAnswer(bool allow) { _allow = allow; }
    void SetLaunchIntent(std::optional<std::string> intent) { _intent = std::move(intent); }
    LocalDelivery& Delivery() { return _delivery; }
    const std::vector<ScheduledNotification>& Scheduled() const { return _scheduled; }
    const std::vector<NotificationChannel>& Channels() const { return _channels; }
    int PermissionRequests() const { return _requests; }

private:
    void Load();
    void Save() const;

    std::string _path;
    std::vector<NotificationChannel> _channels;
    std::vector<ScheduledNotification> _scheduled;
    NotificationPermission _permission = NotificationPermission::Undecided;
    bool _allow = true;
    std::optional<std::string> _intent;
    int _requests = 0;
    LocalDelivery _delivery;
};
