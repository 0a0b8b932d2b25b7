/*
 * Fills the common dialog frame with two localized texts and one OK button. OK and the corner
 * button both end in Close(false), so the caller's action runs whichever is used.
 */
#include "ui/ErrorDialogController.h"

#include "model/Utf8Text.h"
#include "ui/ColorsPaletteController.h"
#include "ui/DialogFrame.h"
#include "ui/ManagerSingletons.h"

void ErrorDialogController::SetUp(const std::string& keyTitle, const std::string& keyContent,
                                  std::function<void()> close) {
    _contentKey = keyContent;
    _close = std::move(close);
    ::ManagerSingletons& context = *ManagerSingletons;
    std::vector<DialogFrame::ButtonSpec> buttons{
        {"ButtonOne", context.LocaleString("ok_button"), ColorsPaletteController::Primary, [this] { Close(false); }}};
    DialogFrame::Layout(*this, context.Ui(), Utf8Text::Encode(Utf8Text::ToUpper(context.LocaleString(keyTitle))),
                        context.LocaleString(keyContent), buttons, true, [this] { Close(false); });
}

// With fromController set, only the sound and the caller's action run, and CloseAndAction is left
// out. The action is copied first, so running it after CloseAndAction does not depend on the
// member.
void ErrorDialogController::Close(bool fromController) {
    SequenceInterrupter.ButtonInPressed([this, fromController] {
        PlayCloseSound();
        auto action = _close;
        if (!fromController) CloseAndAction(nullptr);
        if (action) action();
    });
}
