/*
 * Shows a purchase sheet and reports the player's answer through one callback. Open creates the
 * dialog from Template, fills it with the product text and price, and wires three buttons and the
 * close action to the same single-use function. ProductText supplies the wording for a product id.
 */
#include "economy/StorePurchaseSheet.h"

#include <memory>

#include "economy/CoinStore.h"
#include "economy/PurchasesController.h"
#include "ui/ColorsPaletteController.h"
#include "ui/DialogFrame.h"
#include "ui/ManagerSingletons.h"

using P = ColorsPaletteController;

DialogController::DialogTemplate StorePurchaseSheet::Template(::ManagerSingletons& context) {
    // The returned function keeps a reference to the context, so the context must outlive it.
    return [&context](engine::Node& parent) -> Dialog& {
        engine::Node& node = parent.AddChild("StoreSheet");
        auto& sheet = node.AddComponent<StorePurchaseSheet>();
        DialogFrame::Build(sheet, context.Ui());
        return sheet;
    };
}

StorePurchaseSheet& StorePurchaseSheet::Open(DialogController& dialogs, const std::string& productText,
                                             const std::string& price, std::function<void(Choice)> choose) {
    ::ManagerSingletons& context = *dialogs.ManagerSingletons;
    auto& sheet = dialogs.CreateDialog<StorePurchaseSheet>(Template(context));
    // Four callbacks hold copies of pick, so the action sits in shared storage where using it
    // through one empties it for the others.
    auto once = std::make_shared<std::function<void(Choice)>>(std::move(choose));
    auto pick = [once](Choice choice) {
        // The action is taken out before it runs, so a second choice, even one made from inside
        // it, finds nothing to call.
        auto action = std::move(*once);
        *once = nullptr;
        if (action) action(choice);
    };
    const std::string body = productText + "\n<b>" + price + "</b>";
    sheet.SetUp(context.LocaleString("store_sheet_title"), body,
                {{"Pay", context.LocaleString("store_sheet_pay") + "  " + price, P::Success, [pick] { pick(Choice::Pay); }},
                 {"Cancel", context.LocaleString("store_sheet_cancel"), P::Primary, [pick] { pick(Choice::Cancel); }},
                 {"Fail", context.LocaleString("store_sheet_fail"), P::Error, [pick] { pick(Choice::Fail); }}},
                [pick] { pick(Choice::Cancel); });
    sheet.Show();
    return sheet;
}

std::string StorePurchaseSheet::ProductText(::ManagerSingletons& context, const std::string& productId) {
    auto* store = dynamic_cast<CoinStore*>(context.CoinShop());
    if (store && store->Purchases())
        if (auto item = store->Purchases()->ItemsProvider().GetItemById(productId))
            return std::to_string(item->CountMoney()) + " <sprite=coin>  <color=#8A8A8AFF>Glimmo</color>";
    return productId;
}
