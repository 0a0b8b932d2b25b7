/*
 * Adds a component under the scene root whose Initialized makes and starts the notification
 * controller.
 */
#include "app/NotificationsPart.h"

#include "app/BaseNotificationController.h"
#include "app/NotificationControllerProvider.h"
#include "ui/ManagerSingletons.h"

GamePart NotificationsPart::Part() {
    return {"Notifications", [](GamePartScene& scene) {
                auto& part = scene.SceneRoot.AddChild("Notifications").AddComponent<NotificationsPart>();
                part._context = &scene.Context;
                scene.AddInitialized(part);
            }};
}

// Defined here because the header only forward-declares the controller type, and unique_ptr needs
// it complete to delete it.
NotificationsPart::~NotificationsPart() = default;

void NotificationsPart::Initialized() {
    if (_controller || !_context) return;
    _controller = NotificationControllerProvider::CreateNotificationController(*_context);
    _controller->StartNotifications();
}
