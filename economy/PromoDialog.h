#pragma once
// The promotion dialog: the product's coins, its price and gift in the body (and, while
// advertising is on, that a purchase ends it), a Buy button, the countdown of a timed
// promotion and the hot decoration. A purchase of its product closes it and runs the success
// action; closing it any other way (its close button, the countdown's end) runs the close
// action; a failed purchase leaves it open with the offer. Paths: PromoDialog/Content/Title,
// .../Body, .../Buy, .../Timer, .../Hot, .../Close.
#include <functional>
#include <memory>
#include <string>

#include "economy/PromoDialogViewModel.h"
#include "economy/ResultStore.h"
#include "engine/Event.h"
#include "ui/DialogController.h"
#include "ui/PlainDialog.h"

class PurchasesController;
class SecondsTimer;
namespace engine {
class Text;
}

class PromoDialog : public PlainDialog, public ResultStore {
public:
    static DialogController::DialogTemplate Template(::ManagerSingletons& context);
    // Opens the dialog over the others and reports it ("show_dialog" with the title key).
    static PromoDialog& Open(DialogController& dialogs, PurchasesController& purchases, const PromoDialogViewModel& model,
                             std::function<void()> onSuccess, std::function<void()> onClose);
    ~PromoDialog() override;

    void SetupDialog(const PromoDialogViewModel& model, std::function<void()> closeCallback);
    void OnClickBuy();
    void Close(bool fromController) override;

    bool IsTreatment(const std::string& productId) const override;
    void TrueResult(const std::string& productId, int coins) override;
    void FalseResult() override;

    // The four-part body: coins, price, gift and (with ads on) the no-ads line.
    static std::string Body(const std::string& format, int coins, const std::string& price, int present,
                            const std::string& noAdsLine);
    const PromoDialogViewModel& Model() const { return _model; }
    std::function<void()> OnCompletePurchase;

private:
    void Finish(bool purchased);

    PromoDialogViewModel _model;
    PurchasesController* _purchases = nullptr;
    std::unique_ptr<SecondsTimer> _timer;
    engine::Text* _timerText = nullptr;
    std::function<void()> _closeCallback;
    bool _reportClose = true;
    bool _completing = false;
    bool _finished = false;
    engine::Subscription _subscription;
};
