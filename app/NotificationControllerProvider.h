#pragma once
// Makes the run's notification controller: the reminders over the platform's local-notifications
// SDK, with the context's settings, preferences, texts and analytics.
#include <memory>

class ManagerSingletons;
class INotificationController;

class NotificationControllerProvider {
public:
    static std::unique_ptr<INotificationController> CreateNotificationController(ManagerSingletons& context);
};
