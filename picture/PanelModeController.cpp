#include "picture/PanelModeController.h"

#include <algorithm>

#include "picture/HiddenPictureController.h"
#include "picture/TapSaveString.h"

std::string PanelModeController::GetAmountFreeClicks() const {
    return std::to_string(std::max(MaxFreeClicks - PressedClicks, 0));
}

std::string PanelModeController::GetDataToSave() const { return TapSaveString::CountForm(PressedClicks, MaxFreeClicks); }

void PanelModeController::SetAnalyticClickAction(std::function<void(ImageClickInfo::Type)> action) {
    if (!action) return;
    _subscriptions += OnClickDone.Subscribe([action = std::move(action)](const ImageClickInfo& info) {
        action(info.ClickType);
    });
}

void PanelModeController::Bind(HiddenPictureController& hiddenPicture, const ModesSetting& modesSetting) {
    _subscriptions.Clear();
    _hiddenPicture = &hiddenPicture;
    _modes = &modesSetting;
    _subscriptions += hiddenPicture.OnClick.Subscribe([this](const ImageClickInfo& info) { OnModeClick(info); });
    PictureContext& ctx = hiddenPicture.Context();
    for (engine::Event<>* levelEvent : {ctx.OnGameStart, ctx.OnGameBack})
        if (levelEvent) _subscriptions += levelEvent->Subscribe([this] { RemovePanel(); });
}

void PanelModeController::OnModeClick(const ImageClickInfo& info) {
    if (!info.IsPaid) {
        ImageClickInfo free = info;
        free.ClickType = ImageClickInfo::Type::Free;
        CarryOut(free);
        return;
    }
    if (!_hiddenPicture) return;
    // The purchase may settle later (a video); by then this panel may be gone.
    std::weak_ptr<void> life = GetNode().Lifetime();
    _hiddenPicture->TryBuyClick(
        [this, life, info](ImageClickInfo::Type settled) {
            if (life.expired() || _removed) return;
            ImageClickInfo paid = info;
            paid.ClickType = settled;
            CarryOut(paid);
        },
        Cost());
}

void PanelModeController::CarryOut(ImageClickInfo info) {
    OnClickDone.Invoke(info);
    // A paid tap settles after the router stored the string; store it again for modes whose
    // save string also counts paid taps.
    if (_hiddenPicture && !_removed) _hiddenPicture->SaveTapState();
}

void PanelModeController::RemovePanel() {
    if (_removed) return;
    _removed = true;
    _subscriptions.Clear();
    GetNode().Destroy();
}
