/*
 * Fills the shared dialog frame with localized texts and routes its buttons and close through
 * SequenceInterrupter to a sound and then the caller's action. SetUp comes first, since it stores
 * the actions that the handlers read when pressed.
 */
#include "ui/UniversalDialog.h"

#include "ui/ColorsPaletteController.h"
#include "ui/DialogFrame.h"
#include "ui/ManagerSingletons.h"

void UniversalDialog::SetUp(const std::string& nameDialog, bool hasSecondButton, const std::string& title,
                            const std::string& body, const std::string& keyButtonOne,
                            std::function<void()> onClickButtonOne, const std::string& keyButtonTwo,
                            std::function<void()> onClickActionButtonTwo, std::function<void()> close) {
    _name = nameDialog;
    _one = std::move(onClickButtonOne);
    _two = std::move(onClickActionButtonTwo);
    _close = std::move(close);
    ::ManagerSingletons& context = *ManagerSingletons;
    std::vector<DialogFrame::ButtonSpec> buttons;
    buttons.push_back({"ButtonOne", context.LocaleString(keyButtonOne), ColorsPaletteController::Primary,
                       [this] { ButtonOne(); }});
    // The second key is looked up only when that button is wanted, so it does not matter
    // otherwise.
    if (hasSecondButton)
        buttons.push_back({"ButtonTwo", context.LocaleString(keyButtonTwo), ColorsPaletteController::Success,
                           [this] { ButtonTwo(); }});
    DialogFrame::Layout(*this, context.Ui(), context.LocaleString(title), context.LocaleString(body), buttons, true,
                        [this] { Close(false); });
}

void UniversalDialog::ButtonOne() {
    SequenceInterrupter.ButtonInPressed([this] {
        PlayOkSound();
        // A copy is handed on, so an action that calls SetUp again can replace the member without
        // affecting the one running.
        auto action = _one;
        CloseAndAction(action);
    });
}

void UniversalDialog::ButtonTwo() {
    SequenceInterrupter.ButtonInPressed([this] {
        PlayOkSound();
        auto action = _two;
        CloseAndAction(action);
    });
}

void UniversalDialog::Close(bool fromController) {
    SequenceInterrupter.ButtonInPressed([this, fromController] {
        PlayCloseSound();
        auto action = _close;
        // When the controller asks, this method leaves the closing to it and only plays the sound
        // and runs the action. Otherwise CloseAndAction is called first, and the action runs from
        // the local copy.
        if (!fromController) CloseAndAction(nullptr);
        if (action) action();
    });
}
