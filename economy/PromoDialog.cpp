/*
 * Shows one promoted product and sees it through to a purchase, a close or the end of its
 * countdown. Open creates the dialog, and SetupDialog copies the model, lays out the content and
 * hooks up the purchase event and the timer. OnClickBuy only starts the purchase: the purchase
 * event closes the dialog, while TrueResult just reports to analytics. The endings share
 * _finished, so the first one wins and at most one of the success and close actions runs.
 */
#include "economy/PromoDialog.h"

#include "analytics/AnalyticKeys.h"
#include "analytics/AnalyticsController.h"
#include "analytics/EventAnalyticEarnCoins.h"
#include "analytics/EventAnalyticResourceCoins.h"
#include "analytics/EventAnalyticShopBuy.h"
#include "economy/ProductView.h"
#include "economy/PromoTimerController.h"
#include "economy/PurchasesController.h"
#include "economy/SecondsTimer.h"
#include "economy/StoreItem.h"
#include "engine/Node.h"
#include "engine/NodeTweens.h"
#include "engine/Text.h"
#include "engine/Tween.h"
#include "ui/AppServices.h"
#include "ui/ColorsPaletteController.h"
#include "ui/DialogFrame.h"
#include "ui/ManagerSingletons.h"
#include "ui/Sounds.h"
#include "ui/UiBuilder.h"

using P = ColorsPaletteController;

namespace {
// The search resumes behind the inserted value, so a value that contains the tag itself is not
// replaced again and cannot loop forever.
void Replace(std::string& text, const std::string& tag, const std::string& value) {
    for (size_t at = text.find(tag); at != std::string::npos; at = text.find(tag, at + value.size()))
        text.replace(at, tag.size(), value);
}
} // namespace

// The returned factory holds context by reference, so context must outlive it.
DialogController::DialogTemplate PromoDialog::Template(::ManagerSingletons& context) {
    return [&context](engine::Node& parent) -> Dialog& {
        engine::Node& node = parent.AddChild("PromoDialog");
        auto& dialog = node.AddComponent<PromoDialog>();
        dialog.HidesBanner = true;
        DialogFrame::Build(dialog, context.Ui());
        return dialog;
    };
}

// Defined here because the header only forward-declares SecondsTimer, and destroying the
// unique_ptr needs the complete type.
PromoDialog::~PromoDialog() = default;

std::string PromoDialog::Body(const std::string& format, int coins, const std::string& price, int present,
                              const std::string& noAdsLine) {
    std::string text = format;
    Replace(text, "{0}", "<color=#4DAA57FF><b>" + std::to_string(coins) + "</b></color><sprite=coin>");
    Replace(text, "{1}", "<color=#4DAA57FF><b>" + price + "</b></color>");
    Replace(text, "{2}", "<color=#4DAA57FF>" + std::to_string(present) + "</color><sprite=coin>");
    // The line break sits inside the replacement, so without a no-ads line the tag vanishes and
    // leaves no blank line behind.
    Replace(text, "{3}", noAdsLine.empty() ? std::string() : "<color=#FD6D00FF>\n" + noAdsLine + "</color>");
    return text;
}

PromoDialog& PromoDialog::Open(DialogController& dialogs, PurchasesController& purchases,
                               const PromoDialogViewModel& model, std::function<void()> onSuccess,
                               std::function<void()> onClose) {
    ::ManagerSingletons& context = *dialogs.ManagerSingletons;
    auto& d = dialogs.CreateDialog<PromoDialog>(Template(context));
    // Must be set before SetupDialog, which subscribes to completed purchases only when _purchases
    // is there.
    d._purchases = &purchases;
    d.OnCompletePurchase = std::move(onSuccess);
    d.SetupDialog(model, std::move(onClose));
    d.Show();
    dialogs.TrackDialog(model.KeyTitle, "", true);
    return d;
}

void PromoDialog::SetupDialog(const PromoDialogViewModel& model, std::function<void()> closeCallback) {
    _model = model;
    _closeCallback = std::move(closeCallback);
    ::ManagerSingletons& context = *ManagerSingletons;
    if (_purchases) {
        // The handler captures this, so it tests the node's lifetime first and touches members
        // only while the dialog still exists.
        std::weak_ptr<void> life = GetNode().Lifetime();
        _subscription = _purchases->SubscribeCompletePurchase([this, life](const PurchaseItemEventData& data) {
            if (life.expired() || _finished || !data.Item || !_model.Item) return;
            // Purchases of other products leave the dialog open.
            if (data.Item->ItemId() == _model.Item->ItemId()) Finish(true);
        });
    }
    const StoreItem* item = _model.Item.get();
    const std::string price = item ? ProductView::ShownPrice(item->Price()) : "";
    // Without an item the body shows 0 coins and an empty price, and OnClickBuy returns at once.
    const std::string body = Body(context.LocaleString("promo_dialog_body"), item ? item->CountMoney() : 0, price,
                                  _model.PresentValue,
                                  _model.IsDisableAd ? context.LocaleString("appodeal_buy_money_dialog") : "");
    DialogFrame::Layout(*this, context.Ui(), context.LocaleString(_model.KeyTitle), body,
                        {{"Buy", context.LocaleString("promo_dialog_buy_button") + "  " + price, P::Accent,
                          [this] { OnClickBuy(); }}},
                        true, [this] { Close(false); });
    // The pulse of the offer.
    if (engine::Node* buy = ContentElement->FindChild("Buy")) engine::tw::PulseScale(*buy, 0.05f, 1.0f)->SetLoops(-1);
    // The countdown below the button.
    engine::Node& timer = context.Ui().Label(*ContentElement, "Timer", "", UiBuilder::Heading, P::Error, true);
    timer.Place({0.5f, 0}, {0, 28}, {190, 52}, {0.5f, 0});
    _timerText = timer.GetComponent<engine::Text>();
    timer.SetActive(_model.IsTimer);
    if (_model.IsTimer) {
        // The card grows by 64 to make room for the countdown; an offer without a timer keeps the
        // height that the layout gave it.
        ContentElement->SetSize({ContentElement->Size().x, ContentElement->Size().y + 64});
        _timer = std::make_unique<SecondsTimer>(GetNode(), [&context] { return context.Services().Clock.Now(); });
        // The timer is owned by this dialog, so handlers that capture this need no subscription of
        // their own. A negative rest is not drawn, and the last text stays.
        _timer->OnTimer.SubscribeForever([this](double left) {
            if (left >= 0) PromoTimerController::UpdateTextStatic(*_timerText, left, true, 190, 130);
        });
        _timer->OnCompleteTimer.SubscribeForever([this] {
            if (!_completing) Finish(false);
        });
        // Started after both handlers are attached, so that even a tick raised during the start
        // would reach them.
        _timer->SetUpStart(_model.DateCompleteAction, 0.1);
    }
    engine::Node& hot = context.Ui().Label(*ContentElement, "Hot", "HOT", UiBuilder::Caption, P::Error, true);
    hot.Place({0, 1}, {24, -24}, {90, 40}, {0, 1});
    hot.SetActive(_model.IsHot);
}

void PromoDialog::OnClickBuy() {
    if (!_model.Item || !_purchases) return;
    // The press taken here is given back by NotPressed, in FalseResult after a failure or in
    // Finish when the dialog ends.
    SequenceInterrupter.ButtonInPressed([this] {
        const StoreItem& item = *_model.Item;
        ::ManagerSingletons& context = *ManagerSingletons;
        if (AnalyticsController* analytics = context.Analytics())
            analytics->Analytics().TrackEvent(
                EventAnalyticShopBuy(false, item.Price(), _model.KeyTitle, item.ItemId(), item.CountMoney()));
        _reportClose = false; // a dialog closed by its purchase reports no close
        if (context.Sounds) context.Sounds->BuyOnClick();
        // Comes last: should the result arrive during this call, FalseResult sets _reportClose
        // back to true, and clearing the flag afterwards would undo that.
        _purchases->BuyItem(item);
    });
}

bool PromoDialog::IsTreatment(const std::string& productId) const {
    return _model.Item && _model.Item->ItemId() == productId;
}

// Results for other products are ignored. The coins reported as earned are those passed in with
// the result, while the shop record carries the item's own count.
void PromoDialog::TrueResult(const std::string& productId, int coins) {
    if (!IsTreatment(productId)) return;
    const StoreItem& item = *_model.Item;
    if (AnalyticsController* analytics = ManagerSingletons->Analytics()) {
        IAnalyticsManager& records = analytics->Analytics();
        // The counterpart of the record sent on the click: the first argument is false there and
        // true here, once the purchase has succeeded.
        records.TrackEvent(EventAnalyticShopBuy(true, item.Price(), _model.KeyTitle, item.ItemId(), item.CountMoney()));
        records.TrackEvent(EventAnalyticEarnCoins(AnalyticKeys::Purchase, item.ItemId(), coins, _model.KeyTitle));
        records.TrackResource(EventAnalyticResourceCoins(false, AnalyticKeys::Purchase, item.ItemId(), coins));
    }
}

void PromoDialog::FalseResult() {
    // The offer stays: the player may try again or close it.
    _reportClose = true;
    // Gives back the press taken in OnClickBuy, so that a second try can get through.
    SequenceInterrupter.NotPressed();
}

// The close button comes in with false and goes on to Finish. With true, the dialog ends here
// without calling CloseAndAction; the purchase handler stays subscribed but returns on _finished.
void PromoDialog::Close(bool fromController) {
    if (_finished) return;
    PlayCloseSound();
    if (fromController) {
        _finished = true;
        if (_timer) _timer->StopTimer();
        if (_reportClose && Controller()) Controller()->TrackDialog(_model.KeyTitle, "", false);
        if (_closeCallback) _closeCallback();
        return;
    }
    Finish(false);
}

void PromoDialog::Finish(bool purchased) {
    if (_finished) return;
    // Set before anything else, so that a call coming back in from the timer, the closing or an
    // action finds the dialog already finished.
    _finished = true;
    _completing = purchased;
    if (_timer) _timer->StopTimer();
    _subscription.Reset();
    SequenceInterrupter.NotPressed();
    if (!purchased && _reportClose && Controller()) Controller()->TrackDialog(_model.KeyTitle, "", false);
    // Copied into a local before CloseAndAction, so that running it afterwards does not depend on
    // the dialog's members still being there.
    auto action = purchased ? OnCompletePurchase : _closeCallback;
    CloseAndAction(nullptr);
    if (action) action();
}
