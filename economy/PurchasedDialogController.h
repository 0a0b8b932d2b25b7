#pragma once
// The pack purchase dialog: the pack's title, description and promo picture, one price
// button ("Buy for 150 <coin>" with the price in gold, or "Get it free" at price 0) and, while
// the game still shows ads, the line that a coin purchase removes them ("Appodeal"). Buy plays
// the buy sound, closes the dialog, then runs the buy action; the close button runs the close
// action. Paths: PurchasedDialog/Content/Title, .../Body, .../Picture, .../Appodeal,
// .../ButtonOne (buy), .../Close.
#include <functional>
#include <string>

#include "ui/DialogController.h"
#include "ui/PlainDialog.h"

class IPictureLoader;

class PurchasedDialogController : public PlainDialog {
public:
    // The dialog service's template for this dialog.
    static DialogController::DialogTemplate Template(::ManagerSingletons& context);

    void SetUp(const std::string& title, const std::string& description, const std::string& urlPromo, int price,
               std::function<void()> buyPack, std::function<void()> close, std::function<void()> actionEventClose,
               IPictureLoader* cache);
    void BuyPack() { Press("ButtonOne"); }

    static constexpr float NoAdsLineHeight = 68; // two lines of caption text
    static constexpr float NoAdsLineGap = 12;

    // Shows or hides the no-ads line, moving the price button and sizing the card to match.
    void ShowNoAdsLine(bool adsActive);

    // The price button's text for a price.
    std::string PriceLabel(int price) const;

    // Makes, fills and shows the dialog and records it for analytics ("buyPack" with the id).
    static PurchasedDialogController& Open(DialogController& dialogs, IPictureLoader* cache,
                                           const std::string& title, const std::string& description,
                                           const std::string& urlPromo, const std::string& packId, int price,
                                           std::function<void()> buyPack, std::function<void()> close,
                                           std::function<void()> actionEventClose);
};
