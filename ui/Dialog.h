#pragma once
// Base of every dialog. A dialog is made by the dialog service from a template (built inactive
// and put on the service's stack), shown with a slide up and a fade in, and closed with a
// slide down and a fade out, after which it is destroyed. The dimming layer behind the body
// takes every tap that misses the body, so nothing under a dialog can be used.
#include <functional>
#include <string>

#include "engine/Event.h"
#include "engine/Node.h"
#include "ui/IInitialized.h"
#include "ui/SequenceInterrupter.h"

namespace engine {
class CanvasGroup;
}
class DialogController;
class ManagerSingletons;

class Dialog : public engine::Component, public IInitialized {
public:
    // Scene-wired parts (set by the template).
    float Duration = 0.3f;
    engine::Node* ContentElement = nullptr;
    engine::CanvasGroup* GroupContent = nullptr; // the body
    engine::CanvasGroup* GroupGame = nullptr;    // the dimming layer

    // The dialog's own input lock.
    ::SequenceInterrupter SequenceInterrupter;
    ::ManagerSingletons* ManagerSingletons = nullptr;

    engine::Event<> OnClose; // deferred: runs on the main-thread queue's next turn
    engine::Event<> OnOpen;

    ~Dialog() override;

    virtual void Show();
    // The same without animation or sound.
    virtual void ShowMoment();
    // Runs as the dialog starts showing.
    virtual void OnDialogShow() {}
    // The close of the back key and of close buttons: with fromController false the dialog
    // closes itself (with no action); with true the dialog service is already closing it.
    virtual void Close(bool fromController);
    // Takes the context and makes the dimming layer transparent.
    void Initialized() override;

    // Closes this dialog and, when its closing slide ends, destroys it and runs action.
    void CloseAndAction(std::function<void()> action);

    void SetShowActivityShow(bool on) { _soundActivityShow = on; }
    void SetPositionPivot(float distance) { _position = distance; }
    float SlideDistance() const { return _position; }
    bool IsShown() const { return _shown; }
    bool IsClosing() const { return _closing; }

    // Set by the service.
    void SetController(DialogController* controller) { _controller = controller; }
    DialogController* Controller() const { return _controller; }

protected:
    engine::Event<> OnShowDialog;
    // Plays the close sound (for close buttons).
    void PlayCloseSound();
    void PlayOkSound();

private:
    friend class DialogController;
    bool _soundActivityShow = true;
    float _position = 0;
    bool _shown = false;
    bool _closing = false;
    float _restY = 0;
    DialogController* _controller = nullptr;
};
