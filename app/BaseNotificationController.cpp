/*
 * Reports a start that came from a reminder, then renews the reminders through the notification
 * service. A missing dependency leaves its step out or falls back to a default.
 */
#include "app/BaseNotificationController.h"

#include "app/INotificationService.h"
#include "model/Setting.h"
#include "persistence/SaveManager.h"

BaseNotificationController::BaseNotificationController(Deps deps) : _deps(std::move(deps)) {}
// Defined here, where INotificationService is a complete type, as the unique_ptr in Deps needs for
// deletion.
BaseNotificationController::~BaseNotificationController() = default;

void BaseNotificationController::StartNotifications() {
    // Comes before the service check, so the report is made even without a service.
    if (_deps.OpenedFromNotification && _deps.OpenedFromNotification() && _deps.ReportOpenedFromNotification)
        _deps.ReportOpenedFromNotification();
    INotificationService* service = _deps.Service.get();
    if (!service) return;
    // Without a save the count is 0, which takes the first-start branch.
    const int starts = _deps.Save ? _deps.Save->CountStartGame() : 0;
    if (starts < 2) service->RegisterNotification();
    else service->CleanNotification();
    static const ::Setting defaults;
    const ::Setting& s = _deps.Setting ? *_deps.Setting : defaults;
    auto text = [this](const char* key) { return _deps.RandomText ? _deps.RandomText(key) : std::string(); };
    // Each pass draws its own title and text, so the three reminders can differ.
    for (float delay : {s.pushNotificationOnSecondDay, s.pushNotificationOnSeventhDay, s.pushNotificationOnThirtiethDay})
        service->NotificationMessage(text("notification_title"), text("notification_content"), delay);
}
