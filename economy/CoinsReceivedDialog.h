#pragma once
// The coins-received dialog (the daily bonus, rewards): a title, a body whose "{0}" becomes
// the amount with a coin, and the amount in large type. It only shows coins: the caller credits
// them before it opens the dialog, so closing it (or a kill while it is open) loses nothing.
// Closing it runs the close action (a coin flight, say). Paths: MoneyDialog/Content/Title, .../Body,
// .../ButtonOne (take), .../Close.
#include <functional>
#include <string>

#include "ui/DialogController.h"
#include "ui/PlainDialog.h"

class CoinsReceivedDialog : public PlainDialog {
public:
    static DialogController::DialogTemplate Template(::ManagerSingletons& context);

    // close runs once, however the dialog is closed (its button or the close button).
    static CoinsReceivedDialog& Open(DialogController& dialogs, int countMoney, const std::string& keyTitle,
                                     const std::string& keyContent, std::function<void()> close);
    static std::string FormatBody(const std::string& text, int countMoney);
};
