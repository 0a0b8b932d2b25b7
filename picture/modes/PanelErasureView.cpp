/*
 * Shows a fill gauge and pays out coins when a level is solved. The owner writes CoinsReward and
 * UnusedCoins beforehand, and Animate reads them once per Attach, on the coin view's event or a
 * direct call. Coins are flown by the coin view if there is one and credited directly otherwise.
 */
#include "picture/modes/PanelErasureView.h"

#include <algorithm>
#include <cmath>

#include "economy/MoneyAnimView.h"
#include "engine/Image.h"
#include "engine/NodeTweens.h"
#include "engine/Tween.h"
#include "engine/TweenManager.h"
#include "model/Setting.h"
#include "persistence/MoneyManager.h"
#include "picture/HiddenPictureController.h"

void PanelErasureView::Attach(HiddenPictureController& hiddenPicture) {
    _hiddenPicture = &hiddenPicture;
    _paidOut = false;
    if (MoneyAnimView* coins = hiddenPicture.Context().MoneyAnim)
        _animSuccess = coins->OnAnimSuccess.Subscribe([this] { Animate(); });
}

void PanelErasureView::SetFill(float value) {
    // std::clamp would pass NaN on to the image. Infinity also becomes 0 here, not 1.
    if (!std::isfinite(value)) value = 0;
    _front.SetFillAmount(std::clamp(value, 0.f, 1.f));
}

float PanelErasureView::Fill() const { return _front.FillAmount(); }

void PanelErasureView::Animate() {
    if (_paidOut || !_hiddenPicture) return;
    _paidOut = true;
    PictureContext& ctx = _hiddenPicture->Context();
    const auto& timing = ctx.Settings.gameAnimationSettings;
    const int star = ctx.Settings.starToMoney;
    MoneyAnimView* coins = ctx.MoneyAnim;
    if (coins) coins->AddCoins(CoinsReward);
    else ctx.Money.SetMoney(static_cast<int64_t>(ctx.Money.Money()) + static_cast<int64_t>(CoinsReward) * star);

    const engine::Vec2 from = GetNode().CanvasBounds().Center();
    for (int k = 0; k < UnusedCoins; ++k) {
        // The first coin leaves after the gather delay alone, and each later one a step after the
        // one before.
        const float delay = timing.delayCoinsGather + static_cast<float>(k) * timing.delayCoinAnimation;
        if (coins) coins->AnimateCoinView(from, delay, star);
        else ctx.Money.SetMoney(static_cast<int64_t>(ctx.Money.Money()) + star);
    }
    // The lambda uses this, so the delayed call below is tied to the panel's lifetime.
    auto empty = [this] {
        engine::tw::Kill(_front.GetNode());
        if (engine::TweenManager::Current()) {
            engine::tw::Fade(_back, 0, 0.3f);
            engine::tw::Fade(_front, 0, 0.3f);
        }
        SetFill(0);
    };
    // The gauge fades two steps after the first coin starts, however many coins there are.
    const float fadeAt = timing.delayCoinsGather + 2 * timing.delayCoinAnimation;
    if (engine::TweenManager* tweens = engine::TweenManager::Current())
        tweens->DelayedCall(fadeAt, empty)->SetOwner(GetNode().Lifetime());
    else empty();
    if (ctx.Services.ReportCoinsEarned)
        ctx.Services.ReportCoinsEarned("coreGameplay", "levelReward", star * (UnusedCoins + CoinsReward));
}

void PanelErasureView::OnDisable() {
    // The back image is hidden through its alpha, while the front one disappears through its zero
    // fill.
    engine::Color c = _back.GetColor();
    c.a = 0;
    _back.SetColor(c);
    SetFill(0);
}
