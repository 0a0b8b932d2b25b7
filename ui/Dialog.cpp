/*
 * Runs a dialog's showing and the closing that it can do alone. Initialized must run before Show;
 * Show and ShowMoment work once, sharing the _shown and _closing flags, and both run the show
 * hooks before they activate the node. Closing goes to the service when _controller is set, and is
 * done here otherwise.
 */
#include "ui/Dialog.h"

#include "engine/CanvasGroup.h"
#include "engine/NodeTweens.h"
#include "engine/Tween.h"
#include "ui/DialogController.h"
#include "ui/ManagerSingletons.h"
#include "ui/Sounds.h"

Dialog::~Dialog() {
    // Takes the dialog off the service's stack so that no dangling pointer stays there; it changes
    // nothing when CloseDialog has already done so.
    if (_controller) _controller->Forget(*this);
}

void Dialog::Initialized() {
    if (!ManagerSingletons) ManagerSingletons = ManagerSingletons::InstanceOrNull();
    if (GroupGame) GroupGame->SetAlpha(0);
}

void Dialog::PlayCloseSound() {
    if (ManagerSingletons && ManagerSingletons->Sounds) ManagerSingletons->Sounds->CloseOnClick();
}

void Dialog::PlayOkSound() {
    if (ManagerSingletons && ManagerSingletons->Sounds) ManagerSingletons->Sounds->OkOnClick();
}

void Dialog::Show() {
    if (_shown || _closing) return;
    _shown = true;
    OnDialogShow();
    OnShowDialog.Invoke();
    if (_soundActivityShow && ManagerSingletons && ManagerSingletons->Sounds) ManagerSingletons->Sounds->PopUpInOnClick();
    GetNode().SetActive(true);
    if (ContentElement) {
        engine::Vec2 p = ContentElement->AnchoredPosition();
        _restY = p.y;
        // Starts _position below the rest place: with _restY 0 and _position 640 the body slides
        // from -640 to 0.
        ContentElement->SetAnchoredPosition({p.x, p.y - _position});
        engine::tw::MoveY(*ContentElement, _restY, Duration)->SetEase(engine::Ease::OutSine);
    }
    if (GroupContent) GroupContent->SetAlpha(0);
    if (GroupGame) GroupGame->SetAlpha(0);
    std::shared_ptr<engine::Tween> last;
    if (GroupGame) last = engine::tw::Fade(*GroupGame, 1, Duration);
    if (GroupContent) last = engine::tw::Fade(*GroupContent, 1, Duration);
    // Only one fade reports the end, so OnOpen runs once; with neither group it runs at once.
    if (last) last->OnComplete([this] { OnOpen.Invoke(); });
    else OnOpen.Invoke();
}

void Dialog::ShowMoment() {
    if (_shown || _closing) return;
    _shown = true;
    OnDialogShow();
    OnShowDialog.Invoke();
    GetNode().SetActive(true);
    if (ContentElement) _restY = ContentElement->AnchoredPosition().y;
    if (GroupContent) GroupContent->SetAlpha(1);
    if (GroupGame) GroupGame->SetAlpha(1);
    OnOpen.Invoke();
}

void Dialog::Close(bool fromController) {
    if (!fromController) CloseAndAction(nullptr);
}

void Dialog::CloseAndAction(std::function<void()> action) {
    if (_controller) {
        _controller->CloseDialog(*this, std::move(action));
        return;
    }
    // A dialog outside the service: close at once.
    if (_closing) return;
    _closing = true;
    GetNode().Destroy();
    if (action) action();
}
