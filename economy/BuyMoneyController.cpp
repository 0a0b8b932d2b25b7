/*
 * Runs the shop dialog from building its rows to reporting a purchase. Bind must come before
 * SetUp, which builds the rows, subscribes to purchases and promotions and starts the timers. From
 * then on ticks and announcements change row visibility, remarks and the pulse, and a change of
 * visible rows ends in Relayout. A purchase goes out through OnClickBuy and comes back through
 * TrueResult or FalseResult, with the button lock held in between.
 */
#include "economy/BuyMoneyController.h"

#include "analytics/AnalyticKeys.h"
#include "analytics/AnalyticsController.h"
#include "analytics/EventAnalyticEarnCoins.h"
#include "analytics/EventAnalyticResourceCoins.h"
#include "analytics/EventAnalyticShopBuy.h"
#include "economy/ProductView.h"
#include "economy/PromoActionController.h"
#include "economy/PurchasesController.h"
#include "economy/SecondsTimer.h"
#include "economy/StoreItem.h"
#include "economy/TimeUtils.h"
#include "engine/Node.h"
#include "engine/Text.h"
#include "persistence/SaveManager.h"
#include "ui/AppServices.h"
#include "ui/DialogFrame.h"
#include "ui/IVideoCoinShop.h"
#include "ui/ManagerSingletons.h"
#include "ui/Sounds.h"

namespace {
constexpr float Top = 124;    // below the title
constexpr float Bottom = 20;  // below the last row (with its own gap of 20)
constexpr const char* Place = "shop";
} // namespace

DialogController::DialogTemplate BuyMoneyController::Template(::ManagerSingletons& context) {
    // The template makes only the node, the component and the frame; the rows follow in SetUp. The
    // context is captured by reference, so it must outlive the template.
    return [&context](engine::Node& parent) -> Dialog& {
        engine::Node& node = parent.AddChild("BuyMoneyDialog");
        auto& dialog = node.AddComponent<BuyMoneyController>();
        dialog.HidesBanner = true;
        DialogFrame::Build(dialog, context.Ui());
        return dialog;
    };
}

BuyMoneyController::~BuyMoneyController() = default;

void BuyMoneyController::Bind(PurchasesController& purchases, PromoActionController* promo) {
    _purchases = &purchases;
    _promo = promo;
}

void BuyMoneyController::Build() {
    ::ManagerSingletons& context = *ManagerSingletons;
    DialogFrame::Layout(*this, context.Ui(), context.LocaleString("store"), "", {}, true, [this] { Close(false); });
    _rowsNode = &ContentElement->AddChild("Rows");
    _rowsNode->Stretch();
    _promoRow = &ProductView::Build(*_rowsNode, "Promo", context.Ui());
    for (int i = 0; i < 6; ++i)
        _rows[static_cast<size_t>(i)] = &ProductView::Build(*_rowsNode, "Product" + std::to_string(i), context.Ui());
    _videoView = &ProductView::Build(*_rowsNode, "Video", context.Ui());
    _videoRow = &_videoView->GetNode();
    // Starts hidden to agree with _videoShown, which is false at first; UpdateVideoRow touches
    // visibility only when the offer differs from that flag.
    _videoRow->SetActive(false);
    _videoView->OnPress = [this] { OnClickVideo(); };
    auto buy = [this](const std::shared_ptr<StoreItem>& item) { OnClickBuy(item); };
    _promoRow->OnBuy = buy;
    for (ProductView* row : _rows) row->OnBuy = buy;
}

void BuyMoneyController::SetUp(int typePlaceCall, std::function<void()> successBuy, std::function<void()> close,
                               std::function<void()> actionEventClose) {
    // Comes first, since the steps below use the rows without checking them for null.
    Build();
    ::ManagerSingletons& context = *ManagerSingletons;
    // 1. The success action, the place of call, promotion updates and the promotion's timer.
    _successBuy = std::move(successBuy);
    _typePlaceCall = typePlaceCall;
    if (_promo) _subscriptions += _promo->OnPromoActionUpdated.Subscribe([this] { UpdatePromoState(); });
    // Must exist before UpdatePromoState finds a running promotion, as that path starts the timer
    // unchecked.
    _promoTimer = std::make_unique<SecondsTimer>(GetNode(), [&context] { return context.Services().Clock.Now(); });
    _subscriptions += _promoTimer->OnTimer.Subscribe([this](double left) { UpdatePromo(left); });
    // Any completed purchase has switched advertising off by the time it is announced.
    std::weak_ptr<void> life = GetNode().Lifetime();
    _subscriptions += _purchases->SubscribeCompletePurchase([this, life](const PurchaseItemEventData&) {
        if (!life.expired()) SetStateRemarks();
    });
    // 2. The product rows; row 5 stays hidden.
    const auto& items = _purchases->ItemsProvider().StoreItems();
    // With fewer than five store items the remaining rows keep no item, and SetStateRemarks then
    // gives them no bonus text.
    for (size_t i = 0; i < 5 && i < items.size(); ++i) _rows[i]->SetStoreItem(items[i]);
    _rows[5]->GetNode().SetActive(false);
    // 3. The video row, when there is a video shop; 4. remarks; 5. the pulse; 6. backgrounds.
    UpdateVideoRow();
    // Each second while the dialog is open: a fill that arrives, a countdown that runs out.
    _videoTimer = std::make_unique<SecondsTimer>(GetNode(), [&context] { return context.Services().Clock.Now(); });
    _subscriptions += _videoTimer->OnTimer.Subscribe([this](double) { UpdateVideoRow(); });
    if (context.VideoCoinShop()) {
        // The end a day ahead only keeps the timer ticking; the handler ignores the time left and
        // asks the shop anew.
        _videoTimer->SetUp(context.Services().Clock.Now() + TimeSpan::FromSeconds(24 * 3600.0), 1.0);
        _videoTimer->RestartTimer();
    }
    SetStateRemarks();
    _rows[2]->SetStateBackground(true);
    _rows[4]->SetStateBackground(true);
    // Runs after row 5 is hidden, because it ends in Relayout, which counts the active rows.
    UpdatePromoState();
    // 7. Close handlers.
    if (actionEventClose) OnClose.SubscribeForever(actionEventClose);
    // The purchase, promotion and timer handlers are all held in _subscriptions, so they are
    // dropped together when the dialog closes.
    OnClose.SubscribeForever([this] {
        _subscriptions.Clear();
        if (_promoTimer) _promoTimer->StopTimer();
    });
    // Kept for Close to run, unlike actionEventClose, which is tied to the OnClose event.
    _closeAction = std::move(close);
}

// Brings the promotion row in line with the controller. An item shows the row, moves the pulse to
// it and restarts the countdown; no item either ends a promotion that was showing or leaves the
// plain shop.
void BuyMoneyController::UpdatePromoState() {
    std::shared_ptr<StoreItem> item = _promo ? _promo->GetActionStoreItem() : nullptr;
    if (!item) {
        if (_promoTimer) _promoTimer->StopTimer();
        if (_promoShown) {
            PromoEnded();
            return;
        }
        _promoRow->GetNode().SetActive(false);
        // A pulse already running stays where it is, so a later update does not move it from row 3
        // back to row 2 after a promotion has ended.
        if (!PulsingRow()) SetPulse(_rows[2]);
        Relayout();
        return;
    }
    _promoShown = true;
    _promoRow->GetNode().SetActive(true);
    _promoRow->SetStoreItem(item);
    // The cast drops the fraction, so a benefit of 12.9 reads as 12.
    _promoRow->SetOfferText(ManagerSingletons->LocaleStringParam(
        "dialot_buy_money_benefit", std::to_string(static_cast<int>(item->Benefit()))));
    _promoRow->SetStateBackground(true);
    SetPulse(_promoRow);
    Relayout();
    _promoTimer->SetUp(_promo->GetCompleteActionTime(), 0.1);
    _promoTimer->RestartTimer();
}

void BuyMoneyController::UpdatePromo(double secondsLeft) {
    // The sign is tested before the cast because -0.5 would become 0 and look like time left. At
    // 0.4 the row still shows zero seconds; the first negative value ends the promotion.
    if (secondsLeft >= 0) {
        _promoRow->SetStateRemark(TimeUtils::FormTimerString(static_cast<int64_t>(secondsLeft)));
        return;
    }
    PromoEnded();
}

void BuyMoneyController::PromoEnded() {
    // Both the countdown and a controller update can end a promotion. With the flag cleared, an
    // update after the countdown's end takes the quiet branch of UpdatePromoState.
    _promoShown = false;
    _promoRow->GetNode().SetActive(false);
    SetPulse(_rows[3]);
    Relayout();
}

// Keeps a single pulse by stopping the other product and promotion rows before starting the given
// one; null stops them all.
void BuyMoneyController::SetPulse(ProductView* row) {
    for (ProductView* r : _rows)
        if (r != row) r->StopAnimationSales();
    if (_promoRow != row) _promoRow->StopAnimationSales();
    if (row) row->StartAnimationSales();
}

ProductView* BuyMoneyController::PulsingRow() const {
    if (_promoRow && _promoRow->IsPulsing()) return _promoRow;
    for (ProductView* r : _rows)
        if (r->IsPulsing()) return r;
    return nullptr;
}

void BuyMoneyController::UpdateVideoRow() {
    IVideoCoinShop* shop = ManagerSingletons ? ManagerSingletons->VideoCoinShop() : nullptr;
    const bool offered = shop && shop->CanOffer();
    // Called every second, so the rows are laid out again only when the offer appears or
    // disappears.
    if (offered != _videoShown) SetVideoRowShown(offered);
    if (!offered || !_videoView) return;
    ::ManagerSingletons& context = *ManagerSingletons;
    _videoView->SetDescription("+" + std::to_string(shop->RewardValue()) + " <sprite=coin>");
    _videoView->SetPriceText(context.LocaleString("buy_money_show_video"));
    const bool available = shop->IsAvailable();
    _videoView->SetPressable(available && !_videoShowing);
    // Waiting for the next video: its countdown.
    const int64_t left = available ? 0 : (shop->CooldownTime().Ticks - context.Services().Clock.Now().Ticks) / 10'000'000;
    _videoView->SetStateRemark(left > 0 ? TimeUtils::FormTimerString(left) : "");
}

void BuyMoneyController::OnClickVideo() {
    IVideoCoinShop* shop = ManagerSingletons ? ManagerSingletons->VideoCoinShop() : nullptr;
    if (!shop || _videoShowing || !shop->IsAvailable()) return;
    // Set before Show, so that a callback arriving inside that call can clear it; set afterwards,
    // it would stay true and block the button.
    _videoShowing = true;
    UpdateVideoRow();
    std::weak_ptr<void> life = GetNode().Lifetime();
    const bool started = shop->Show([this, life](int) {
        // The video can outlast the dialog; the weak handle is checked before any member is
        // touched.
        if (life.expired()) return;
        _videoShowing = false;
        UpdateVideoRow();
        SetStateRemarks();
    });
    if (!started) {
        // No video ready (no fill, a failure): the row stays usable for another try.
        _videoShowing = false;
        UpdateVideoRow();
    }
}

void BuyMoneyController::SetVideoRowShown(bool shown) {
    _videoShown = shown;
    if (_videoRow) _videoRow->SetActive(shown);
    if (_rowsNode) Relayout();
}

// Stacks the active rows downwards and fits the panel to them. Five products sit at -124, -294 and
// so on to -804, and the height is 124 + 5 * 170 + 20 = 994; a promotion row makes it 1164.
// Whoever changes a row's visibility must call this, or a gap or an overlap remains.
void BuyMoneyController::Relayout() {
    float y = Top;
    auto place = [&y](engine::Node& row) {
        if (!row.ActiveSelf()) return;
        row.SetAnchoredPosition({0, -y});
        y += RowStep;
    };
    place(_promoRow->GetNode());
    for (ProductView* r : _rows) place(r->GetNode());
    place(*_videoRow);
    ContentElement->SetSize({ContentElement->Size().x, y + Bottom});
}

float BuyMoneyController::PanelHeight() const { return ContentElement ? ContentElement->Size().y : 0; }

void BuyMoneyController::SetStateRemarks() {
    ::ManagerSingletons& context = *ManagerSingletons;
    // Read from the save on each call, so running this again after a purchase swaps the
    // advertising remark for the bonus texts.
    const bool ads = context.SaveManager() && context.SaveManager()->ActivityAppodeal();
    for (size_t i = 0; i < 5; ++i) {
        ProductView* row = _rows[i];
        if (ads) row->SetStateRemark(context.LocaleString("appodeal_buy_money_dialog"));
        else if (i == 0) row->SetStateRemark(context.LocaleString("dialot_buy_money_test"));
        else if (row->Item())
            row->SetStateRemark(context.LocaleStringParam("dialot_buy_money_benefit",
                                                          std::to_string(static_cast<int>(row->Item()->Benefit()))));
    }
}

void BuyMoneyController::OnClickBuy(const std::shared_ptr<StoreItem>& item) {
    if (!item || !_purchases) return;
    // One purchase at a time: the lock holds until the store has answered.
    SequenceInterrupter.ButtonInPressed([this, item] {
        // Recorded before the purchase starts, because IsTreatment compares the store's product id
        // with it, and an answer may come before BuyItem returns.
        _clicked = item;
        ::ManagerSingletons& context = *ManagerSingletons;
        if (AnalyticsController* analytics = context.Analytics())
            analytics->Analytics().TrackEvent(
                EventAnalyticShopBuy(false, item->Price(), Place, item->ItemId(), item->CountMoney()));
        if (context.Sounds) context.Sounds->BuyOnClick();
        _purchases->BuyItem(*item);
    });
}

bool BuyMoneyController::IsTreatment(const std::string& productId) const {
    return _clicked && _clicked->ItemId() == productId;
}

ProductView* BuyMoneyController::RowOf(const std::string& productId) const {
    // Hidden rows are skipped because the promotion row keeps its item after the promotion ends.
    // While both are visible, the promotion row wins over a product with the same id.
    if (_promoRow && _promoRow->GetNode().ActiveSelf() && _promoRow->Item() && _promoRow->Item()->ItemId() == productId)
        return _promoRow;
    for (ProductView* r : _rows)
        if (r->GetNode().ActiveSelf() && r->Item() && r->Item()->ItemId() == productId) return r;
    return nullptr;
}

void BuyMoneyController::TrueResult(const std::string& productId, int coins) {
    // Released before the row is looked up, so the early return below cannot leave the buttons
    // locked.
    SequenceInterrupter.NotPressed();
    ProductView* row = RowOf(productId);
    if (!row) return;
    // Taken from the row rather than from _clicked, which is cleared further down.
    const StoreItem& item = *row->Item();
    if (AnalyticsController* analytics = ManagerSingletons->Analytics()) {
        IAnalyticsManager& records = analytics->Analytics();
        records.TrackEvent(EventAnalyticShopBuy(true, item.Price(), Place, item.ItemId(), item.CountMoney()));
        records.TrackEvent(EventAnalyticEarnCoins(AnalyticKeys::Purchase, item.ItemId(), coins, std::string(Place)));
        records.TrackResource(EventAnalyticResourceCoins(false, AnalyticKeys::Purchase, item.ItemId(), coins));
    }
    _clicked = nullptr;
    // Last, because the caller's action may close this dialog; nothing here uses a member after
    // it.
    if (_successBuy) _successBuy();
}

void BuyMoneyController::FalseResult() {
    _clicked = nullptr;
    SequenceInterrupter.NotPressed();
}

void BuyMoneyController::Close(bool fromController) {
    SequenceInterrupter.ButtonInPressed([this, fromController] {
        PlayCloseSound();
        // Copied to a local, since closing may destroy the dialog and its _closeAction before the
        // action runs. With fromController true no closing is started here; only the sound and the
        // action run.
        auto action = _closeAction;
        if (!fromController) CloseAndAction(nullptr);
        if (action) action();
    });
}
