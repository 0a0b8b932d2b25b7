/*
 * Creates the dialog, fills it with localised texts and an amount, and reports its opening and
 * closing. Open calls Template to build the node and frame, and FormatBody to place the amount.
 * The button and the close path are given the same one-shot action.
 */
#include "economy/CoinsReceivedDialog.h"

#include <memory>

#include "ui/ColorsPaletteController.h"
#include "ui/DialogFrame.h"
#include "ui/ManagerSingletons.h"

DialogController::DialogTemplate CoinsReceivedDialog::Template(::ManagerSingletons& context) {
    return [&context](engine::Node& parent) -> Dialog& {
        engine::Node& node = parent.AddChild("MoneyDialog");
        auto& dialog = node.AddComponent<CoinsReceivedDialog>();
        DialogFrame::Build(dialog, context.Ui());
        return dialog;
    };
}

std::string CoinsReceivedDialog::FormatBody(const std::string& text, int countMoney) {
    const std::string amount = "<b>" + std::to_string(countMoney) + "</b> <sprite=coin>";
    std::string body = text;
    // Only the first "{0}" is replaced: 50 in "You got {0}!" gives "You got <b>50</b>
    // <sprite=coin>!". A text without it gets the amount on a new line.
    if (auto at = body.find("{0}"); at != std::string::npos)
        body.replace(at, 3, amount);
    else
        body += "\n" + amount;
    return body;
}

CoinsReceivedDialog& CoinsReceivedDialog::Open(DialogController& dialogs, int countMoney, const std::string& keyTitle,
                                               const std::string& keyContent, std::function<void()> close) {
    auto& d = dialogs.CreateDialog<CoinsReceivedDialog>(Template(*dialogs.ManagerSingletons));
    ::ManagerSingletons& context = *dialogs.ManagerSingletons;
    // Copies of run share this one action. It is moved out and cleared before it runs, so a second
    // call, even from inside the action, finds nothing.
    auto once = std::make_shared<std::function<void()>>(std::move(close));
    auto run = [once] {
        auto action = std::move(*once);
        *once = nullptr;
        if (action) action();
    };
    const std::string take = '+' + std::to_string(countMoney) + " <sprite=coin>";
    d.SetUp(context.LocaleString(keyTitle), FormatBody(context.LocaleString(keyContent), countMoney),
            {{"ButtonOne", take, ColorsPaletteController::Coin, run}}, run);
    d.Show();
    dialogs.TrackDialog(keyTitle, "", true);
    d.OnClose.SubscribeForever([&dialogs, keyTitle] { dialogs.TrackDialog(keyTitle, "", false); });
    return d;
}
