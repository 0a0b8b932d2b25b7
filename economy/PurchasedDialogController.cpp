/*
 * Offers a pack for coins, with a picture, a price button and, while advertising is on, an extra
 * line about it. Open creates the dialog, has SetUp build the content and then shows it. The
 * picture may arrive during SetUp or long after it, so the loader's callback works on a small
 * shared state instead of the dialog alone. ShowNoAdsLine adjusts the finished layout and
 * therefore runs last in SetUp.
 */
#include "economy/PurchasedDialogController.h"

#include <memory>

#include "engine/Image.h"
#include "engine/Text.h"
#include "persistence/SaveManager.h"
#include "ui/Sounds.h"
#include "ui/ColorsPaletteController.h"
#include "ui/DialogFrame.h"
#include "ui/IPictureLoader.h"
#include "ui/ManagerSingletons.h"
#include "ui/UiBuilder.h"

// The factory keeps a reference to context, which must still exist when the dialog is created.
DialogController::DialogTemplate PurchasedDialogController::Template(::ManagerSingletons& context) {
    return [&context](engine::Node& parent) -> Dialog& {
        engine::Node& node = parent.AddChild("PurchasedDialog");
        auto& dialog = node.AddComponent<PurchasedDialogController>();
        DialogFrame::Build(dialog, context.Ui());
        return dialog;
    };
}

std::string PurchasedDialogController::PriceLabel(int price) const {
    // A price of 0 or below gets the free label and no coin sign.
    if (price <= 0) return ManagerSingletons->LocaleString("buy_button_free");
    std::string text = ManagerSingletons->LocaleString("buy_button");
    const std::string amount = "<color=#FFD100>" + std::to_string(price) + "</color> <sprite=coin>";
    // A translation with {0} decides where the amount stands; one without it gets the amount added
    // at the end, so the price is shown either way.
    if (auto at = text.find("{0}"); at != std::string::npos)
        text.replace(at, 3, amount);
    else
        text += " " + amount;
    return text;
}

void PurchasedDialogController::SetUp(const std::string& title, const std::string& description,
                                      const std::string& urlPromo, int price, std::function<void()> buyPack,
                                      std::function<void()> close, std::function<void()> actionEventClose,
                                      IPictureLoader* cache) {
    if (actionEventClose) OnClose.SubscribeForever(actionEventClose);
    // A picture that is ready now takes part in the layout; one still downloading fills the
    // frame's picture when it arrives (the dialog may be gone by then).
    struct State {
        bool InSetUp = true;
        bool Pending = false;
        engine::Sprite Picture;
        std::weak_ptr<void> Life;
        PurchasedDialogController* Dialog = nullptr;
    };
    // Shared with the loader's callback, which can run after SetUp has returned, when locals of
    // SetUp would be gone.
    auto state = std::make_shared<State>();
    state->Life = GetNode().Lifetime();
    state->Dialog = this;
    if (cache) {
        cache->LoadImageUrlOrLocale(urlPromo, [state](const engine::Sprite& image, bool load) {
            // A call with load set announces a download and brings no picture yet; the picture
            // comes in a later call.
            if (load) {
                state->Pending = true;
                return;
            }
            if (!image.Valid()) return;
            if (state->InSetUp) {
                state->Picture = image;
                return;
            }
            // Life is tested first, because the plain Dialog pointer may be used only while the
            // node is alive.
            if (state->Life.expired() || !state->Dialog->ContentElement) return;
            if (engine::Node* node = state->Dialog->ContentElement->Find("Picture"))
                if (auto* img = node->GetComponent<engine::Image>()) img->SetSprite(image);
        });
    }
    // From here on an arriving picture goes straight into the frame, as the layout below no longer
    // looks at the state again.
    state->InSetUp = false;
    engine::Sprite picture = state->Picture;
    // The circle stands in during a download, so the layout gets a valid picture whose place the
    // late one can take. With nothing ready or pending the picture stays invalid.
    if (!picture.Valid() && state->Pending) picture = ManagerSingletons->Ui().Circle();
    // The purchase starts on the tap, while this dialog closes, so its progress dialog shows
    // at once instead of after the closing animation.
    auto buy = [this, buyPack = std::move(buyPack)] {
        // A second tap during the closing animation must not buy the pack twice.
        if (IsClosing()) return;
        // buyPack is copied into the inner callback, so its call after CloseAndAction does not
        // rely on the button's handler still existing.
        SequenceInterrupter.ButtonInPressed([this, buyPack] {
            if (ManagerSingletons->Sounds) ManagerSingletons->Sounds->BuyOnClick();
            CloseAndAction({});
            if (buyPack) buyPack();
        });
    };
    PlainDialog::SetUp(title, description,
                       {{"ButtonOne", PriceLabel(price), ColorsPaletteController::Accent, std::move(buy), false, false}},
                       std::move(close), picture);
    // Needs the content and the button that PlainDialog::SetUp has just made. Without a save
    // manager the line stays hidden.
    ShowNoAdsLine(ManagerSingletons->SaveManager() && ManagerSingletons->SaveManager()->ActivityAppodeal());
}

void PurchasedDialogController::ShowNoAdsLine(bool adsActive) {
    engine::Node* content = ContentElement;
    if (!content) return;
    engine::Node* button = content->FindChild("ButtonOne");
    engine::Node* line = content->FindChild("Appodeal");
    // Created once and hidden, so that the comparison below sees a first call with adsActive as a
    // change.
    if (!line) {
        line = &ManagerSingletons->Ui().Label(*content, "Appodeal", ManagerSingletons->LocaleString("appodeal_purchased_dialog"),
                                               UiBuilder::Caption, ColorsPaletteController::Accent, true);
        line->GetComponent<engine::Text>()->SetBestFit(true, 24);
        line->SetActive(false);
    }
    // Calling again with the same value changes nothing; otherwise the card would grow with each
    // call.
    if (line->ActiveSelf() == adsActive || !button) return;
    // The line goes between the picture and the price button; the card grows by its height.
    const float shift = (adsActive ? 1.f : -1.f) * (NoAdsLineHeight + NoAdsLineGap);
    // Say height and gap make 60 and the button is at -400. Showing puts the line at -400, the
    // button at -460 and adds 60 to the card. Hiding starts from -460 with a shift of -60, so the
    // button returns to -400 and the card loses the 60 again.
    const engine::Vec2 at = button->AnchoredPosition();
    line->Place({0.5f, 1}, {0, at.y + (adsActive ? 0.f : -shift)}, {540, NoAdsLineHeight}, {0.5f, 1});
    button->SetAnchoredPosition({at.x, at.y - shift});
    const engine::Vec2 size = content->Size();
    content->SetSize({size.x, size.y + shift});
    line->SetActive(adsActive);
}

PurchasedDialogController& PurchasedDialogController::Open(DialogController& dialogs, IPictureLoader* cache,
                                                           const std::string& title, const std::string& description,
                                                           const std::string& urlPromo, const std::string& packId,
                                                           int price, std::function<void()> buyPack,
                                                           std::function<void()> close,
                                                           std::function<void()> actionEventClose) {
    auto& d = dialogs.CreateDialog<PurchasedDialogController>(Template(*dialogs.ManagerSingletons));
    d.SetUp(title, description, urlPromo, price, std::move(buyPack), std::move(close), std::move(actionEventClose),
            cache);
    // Registered before Show, with the same name and pack id as the opening report below, so that
    // the two can be paired.
    dialogs.TrackCloseOf(d, "buyPack", packId);
    d.Show();
    dialogs.TrackDialog("buyPack", packId, true);
    return d;
}
