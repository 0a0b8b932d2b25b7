#pragma once
// The buy-coins dialog, the game's shop: a promotion row with its countdown while a promotion
// runs, five coin products, and the video row (hidden until the video-ad shop fills it).
// Every absent row takes its height off the panel, once: the rows stack from the top and the
// panel ends below the last one shown. The pulsing row is the promotion's while it runs,
// otherwise row 2 (row 3 after a promotion ended in the open dialog).
//
// Remarks: while advertising is active every product says that a purchase ends the ads;
// otherwise row 0 invites a first try and rows 1 to 4 show their bonus.
//
// Paths: BuyMoneyDialog/Content/Title, .../Close, .../Rows/Promo, .../Rows/Product0 .. 4,
// .../Rows/Video; in a row Buy, Description, Remark, Offer.
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "economy/ResultStore.h"
#include "engine/Event.h"
#include "ui/DialogController.h"
#include "ui/PlainDialog.h"

class ProductView;
class PromoActionController;
class PurchasesController;
class SecondsTimer;
class StoreItem;

class BuyMoneyController : public PlainDialog, public ResultStore {
public:
    static constexpr int HeaderMoneyOnClick = 0; // the one place of call: the header's coins
    static constexpr float RowStep = 170;        // a row and the gap below it

    static DialogController::DialogTemplate Template(::ManagerSingletons& context);
    ~BuyMoneyController() override;

    void Bind(PurchasesController& purchases, PromoActionController* promo);
    void SetUp(int typePlaceCall, std::function<void()> successBuy, std::function<void()> close,
               std::function<void()> actionEventClose);

    void OnClickBuy(const std::shared_ptr<StoreItem>& item);
    bool IsTreatment(const std::string& productId) const override;
    void TrueResult(const std::string& productId, int coins) override;
    void FalseResult() override;
    void Close(bool fromController) override;

    // For the video-ad shop: the row it fills (hidden and absent from the panel until shown).
    engine::Node* VideoRow() const { return _videoRow; }
    void SetVideoRowShown(bool shown);
    // Shows the video row when the video shop is there: its reward, its button, and while no
    // video is available its countdown.
    void UpdateVideoRow();

    ProductView* Row(int index) const { return _rows[static_cast<size_t>(index)]; }
    ProductView* PromoRow() const { return _promoRow; }
    ProductView* PulsingRow() const;
    float PanelHeight() const;
    void UpdatePromoState();

private:
    void Build();
    void SetStateRemarks();
    void UpdatePromo(double secondsLeft);
    void PromoEnded();
    void SetPulse(ProductView* row);
    void Relayout();
    ProductView* RowOf(const std::string& productId) const;

    PurchasesController* _purchases = nullptr;
    PromoActionController* _promo = nullptr;
    std::array<ProductView*, 6> _rows{};
    ProductView* _promoRow = nullptr;
    engine::Node* _videoRow = nullptr;
    ProductView* _videoView = nullptr;
    std::unique_ptr<SecondsTimer> _videoTimer;
    bool _videoShowing = false;
    void OnClickVideo();
    engine::Node* _rowsNode = nullptr;
    std::unique_ptr<SecondsTimer> _promoTimer;
    std::shared_ptr<StoreItem> _clicked;
    std::function<void()> _successBuy, _closeAction;
    int _typePlaceCall = HeaderMoneyOnClick;
    bool _promoShown = false;
    bool _videoShown = false;
    engine::Subscriptions _subscriptions;
};
