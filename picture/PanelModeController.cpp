/*
 * Carries a tap from the router to the mode's drawing and on to the save. Bind connects the panel
 * to the router; OnModeClick then passes a free tap straight to CarryOut, or a paid one after its
 * purchase settles. CarryOut raises OnClickDone, on which drawing and analytics hang, and has the
 * router store the tap string. The subscriptions share one list, which Bind and RemovePanel empty,
 * so Bind has to come before any other subscribing.
 */
#include "picture/PanelModeController.h"

#include <algorithm>

#include "economy/MoneyAnimView.h"
#include "engine/CanvasGroup.h"
#include "engine/Log.h"
#include "engine/NodeTweens.h"
#include "engine/TweenManager.h"
#include "model/ModesSetting.h"
#include "picture/HiddenPictureController.h"
#include "picture/modes/PanelClicks.h"
#include "picture/TapSaveString.h"

std::string PanelModeController::GetAmountFreeClicks() const {
    // Paid taps can push the count past the free ones: 7 pressed with 5 free gives "0", not "-2".
    return std::to_string(std::max(MaxFreeClicks - PressedClicks, 0));
}

std::string PanelModeController::GetDataToSave() const { return TapSaveString::CountForm(PressedClicks, MaxFreeClicks); }

void PanelModeController::SetAnalyticClickAction(std::function<void(ImageClickInfo::Type)> action) {
    if (!action) return;
    // Lives in the list that Bind clears, so an action set before Bind is lost.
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
            // The lifetime is tested first because _removed may only be read while this object
            // exists; _removed covers the rest of the frame, when the panel is dismissed but its
            // node not yet destroyed.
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
    // Set before anything else so that a second level event, or a handler reached during removal,
    // finds the work already done.
    _removed = true;
    _subscriptions.Clear();
    GetNode().Destroy();
}

PanelModeController::CommonTunables PanelModeController::ReadCommonTunables(std::string_view key) {
    if (!_modes) return {};
    // A configured 250 becomes 100 and -3 becomes 0; with 0 the default IsPaidClick makes even the
    // first tap paid.
    MaxFreeClicks = std::clamp(_modes->Get<int>(key, ModesSettingKeys::HintCount), 0, MaxFreeClicksLimit);
    CommonTunables common;
    common.Cost = std::clamp(_modes->Get<int>(key, ModesSettingKeys::HintCost), 0, MaxCostLimit);
    common.LevelReward = std::clamp(_modes->Get<int>(key, ModesSettingKeys::LevelReward), 0, MaxRewardLimit);
    return common;
}

void PanelModeController::LoadCountData(const std::string& data, const char* tag, PanelClicks& markers) {
    auto count = TapSaveString::ParseCount(data);
    if (!count) {
        engine::Log::Error(tag, "tap state \"" + data.substr(0, 40) + "\" is not a count; the level starts fresh");
        return;
    }
    // A count above the free taps (another configuration, or a damaged value) uses them all.
    const int used = std::min(*count, MaxFreeClicks);
    // With 5 free taps a stored count of 7 puts out 5 markers and sets PressedClicks to 5. Both
    // steps work relative to the present state, so the mode must have been reset beforehand or the
    // taps would count twice.
    markers.SetProgress(markers.SelectedCount - used);
    PressedClicks += used;
}

void PanelModeController::ShowSpend(engine::Vec2 canvasPoint) const {
    if (!_hiddenPicture) return;
    PictureContext& ctx = _hiddenPicture->Context();
    if (ctx.MoneyAnim) ctx.MoneyAnim->SpendACoin(canvasPoint);
    else if (ctx.Services.PlaySound) ctx.Services.PlaySound("CoinsFlytoField");
}

void PanelModeController::SettlePaidOrFree(const ImageClickInfo& info, PanelClicks& markers,
                                           engine::Vec2 coverPoint) const {
    // Decided by IsPaid, not by ClickType, so a tap settled as Rewarded also takes the coin branch
    // and leaves the markers alone.
    if (info.IsPaid) {
        if (_hiddenPicture) ShowSpend(_hiddenPicture->GetClickPosition(coverPoint));
    } else {
        markers.FreeClick();
    }
}

void PanelModeController::FadeIn(engine::CanvasGroup& group, float time) {
    group.SetAlpha(0);
    if (engine::TweenManager::Current() && time > 0) engine::tw::Fade(group, 1, time);
    else group.SetAlpha(1);
}
