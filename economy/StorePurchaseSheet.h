#pragma once
// The purchase sheet of the desktop store stand-in, as a store shows it over the game: the
// product, its price and three choices, Pay, Cancel and Decline (a payment the bank refuses).
// Closing it is a cancel. Paths: StoreSheet/Content/Title, .../Body, .../Pay, .../Cancel,
// .../Fail, .../Close.
#include <functional>
#include <string>

#include "ui/DialogController.h"
#include "ui/PlainDialog.h"

class StorePurchaseSheet : public PlainDialog {
public:
    enum class Choice { Pay, Cancel, Fail };

    static DialogController::DialogTemplate Template(::ManagerSingletons& context);
    // choose runs exactly once, after the sheet has gone.
    static StorePurchaseSheet& Open(DialogController& dialogs, const std::string& productText,
                                    const std::string& price, std::function<void(Choice)> choose);
    // What the sheet calls a product: its coins when the game sells it, else its id.
    static std::string ProductText(::ManagerSingletons& context, const std::string& productId);
};
