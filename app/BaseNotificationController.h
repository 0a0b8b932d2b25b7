#pragma once
// Keeps the three reminders scheduled from the latest start. The first start registers the
// game's channel; every later one cancels what is pending; then the second-day, seventh-day
// and thirtieth-day reminders of the built-in settings are scheduled from now, each with a
// title and a text drawn at random from the localised lists. A start through one of the
// reminders is reported ("open_from_notifications").
#include <functional>
#include <memory>
#include <string>

class INotificationService;
class SaveManager;
struct Setting;

class INotificationController {
public:
    virtual ~INotificationController() = default;
    virtual void StartNotifications() = 0;
};

class BaseNotificationController : public INotificationController {
public:
    struct Deps {
        std::unique_ptr<INotificationService> Service;
        const ::Setting* Setting = nullptr;
        SaveManager* Save = nullptr;
        // One variant of a localised list, at random.
        std::function<std::string(const std::string& key)> RandomText;
        // Whether the app was opened from a notification; the report of it.
        std::function<bool()> OpenedFromNotification;
        std::function<void()> ReportOpenedFromNotification;
    };
    explicit BaseNotificationController(Deps deps);
    ~BaseNotificationController() override;

    void StartNotifications() override;

private:
    Deps _deps;
};
