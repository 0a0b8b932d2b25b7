#pragma once
// The reminders' part of the game ("Notifications" under the scene root): in the start-up walk,
// once the main screen is set up, it makes the notification controller and replaces the
// scheduled reminders (once per run).
#include <memory>

#include "engine/Node.h"
#include "ui/GamePart.h"
#include "ui/IInitialized.h"

class INotificationController;

class NotificationsPart : public engine::Component, public IInitialized {
public:
    static GamePart Part();
    ~NotificationsPart() override;

    void Initialized() override;
    INotificationController* Controller() const { return _controller.get(); }

private:
    ManagerSingletons* _context = nullptr;
    std::unique_ptr<INotificationController> _controller;
};
