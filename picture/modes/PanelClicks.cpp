/*
 * Keeps a row of lit and unlit markers, recycles them through an idle list and turns the lit ones
 * into coins at the payout. SetData stores the counts that Clear then applies, so it has to run
 * first. SetProgress and FreeClick share one invariant: the first SelectedCount entries of _views
 * are lit. Animate reads that count and pays once per Attach.
 */
#include "picture/modes/PanelClicks.h"

#include <algorithm>

#include "economy/MoneyAnimView.h"
#include "engine/HorizontalLayoutGroup.h"
#include "engine/Tween.h"
#include "engine/TweenManager.h"
#include "model/Setting.h"
#include "persistence/MoneyManager.h"
#include "picture/HiddenPictureController.h"
#include "picture/modes/ProgressStepView.h"

PanelClicks::PanelClicks(engine::Node& row, engine::HorizontalLayoutGroup& layout, engine::Node& pool,
                         engine::Sprite off, engine::Sprite on)
    : _row(row), _layout(layout), _pool(pool), _off(std::move(off)), _on(std::move(on)) {}

void PanelClicks::Attach(HiddenPictureController& hiddenPicture) {
    _hiddenPicture = &hiddenPicture;
    _paidOut = false;
    // Without a coin view nothing is subscribed, and the payout then needs a direct call to
    // Animate.
    if (MoneyAnimView* coins = hiddenPicture.Context().MoneyAnim)
        _animSuccess = coins->OnAnimSuccess.Subscribe([this] { Animate(); });
}

float PanelClicks::MarkerSize(int n, float rowWidth, float spacing, float viewWidth) {
    if (n <= 0) return viewWidth;
    // For 10 markers of 90 with spacing 10 in a row of 800, 710 is left, so each shrinks to 71.
    // Five markers need 450 of 760 and keep 90.
    const float available = rowWidth - spacing * static_cast<float>(n - 1);
    if (viewWidth * static_cast<float>(n) > available) return std::max(0.f, available / static_cast<float>(n));
    return viewWidth;
}

void PanelClicks::SetData(int coinsReward, int freeClicks) {
    CoinsReward = std::max(0, coinsReward);
    FreeClicks = std::max(0, freeClicks);
}

ProgressStepView& PanelClicks::Pop() {
    ProgressStepView* view = nullptr;
    if (!_idle.empty()) {
        view = _idle.back();
        _idle.pop_back();
    } else {
        view = &ProgressStepView::Create(_pool, _off, _on);
    }
    view->SetShowState(true); // a marker from the pool starts lit
    return *view;
}

void PanelClicks::Push(ProgressStepView& view) {
    // The node is moved, not destroyed, so that Pop can hand it out again.
    view.GetNode().SetParent(_pool);
    _idle.push_back(&view);
}

void PanelClicks::SetMarkerCount(int n) {
    n = std::max(0, n);
    // An unchanged count leaves the lit states as they are; Clear relies on SetProgress to reset
    // them.
    if (n == MarkerCount()) return;
    for (ProgressStepView* v : _views) Push(*v);
    _views.clear();
    const float size = MarkerSize(n, _row.Size().x, _layout.Spacing().x, viewWidth);
    for (int i = 0; i < n; ++i) {
        ProgressStepView& v = Pop();
        engine::Node& node = v.GetNode();
        node.SetParent(_row);
        node.SetAnchoredPosition({0, 0});
        node.SetLocalScale(1.f);
        v.SetSize(size);
        _views.push_back(&v);
    }
    // Markers placed as A, B, C are stored as C, B, A, so with three lit FreeClick takes index 2
    // and puts out A.
    std::reverse(_views.begin(), _views.end());
    _layout.Rebuild();
}

void PanelClicks::Clear() {
    // The count is set first because SetProgress clamps SelectedCount to it, which keeps the index
    // in FreeClick valid.
    SetMarkerCount(FreeClicks);
    SetProgress(FreeClicks);
}

void PanelClicks::FreeClick() {
    if (SelectedCount <= 0) return;
    _views[static_cast<size_t>(SelectedCount - 1)]->AnimateHide();
    --SelectedCount;
}

void PanelClicks::SetProgress(int p) {
    SelectedCount = std::clamp(p, 0, MarkerCount());
    for (int i = 0; i < MarkerCount(); ++i) _views[static_cast<size_t>(i)]->SetShowState(i < SelectedCount);
}

void PanelClicks::Animate() {
    if (_paidOut || !_hiddenPicture) return;
    _paidOut = true;
    PictureContext& ctx = _hiddenPicture->Context();
    const Setting& setting = ctx.Settings;
    const auto& timing = setting.gameAnimationSettings;
    const int star = setting.starToMoney;
    const int lit = SelectedCount;
    // Reported when no marker has gone out; a level without markers does not qualify.
    if (lit == MarkerCount() && lit > 0 && ctx.Services.ReportSolvedWithoutTaps) ctx.Services.ReportSolvedWithoutTaps();

    // With no coin view the money is credited directly, widened to 64 bits before multiplying so
    // the product cannot overflow an int.
    MoneyAnimView* coins = ctx.MoneyAnim;
    // The level reward: the flight credits reward x starToMoney when it lands.
    if (coins) coins->AddCoins(CoinsReward);
    else ctx.Money.SetMoney(static_cast<int64_t>(ctx.Money.Money()) + static_cast<int64_t>(CoinsReward) * star);

    engine::TweenManager* tweens = engine::TweenManager::Current();
    for (int k = 0; k < lit; ++k) {
        ProgressStepView* marker = _views[static_cast<size_t>(k)];
        // Marker coins queue behind the reward's coins: with a reward of 5, the third marker (k =
        // 2) waits the gather delay plus 7 steps.
        const float delay = timing.delayCoinsGather + timing.delayCoinAnimation * static_cast<float>(CoinsReward + k);
        const engine::Vec2 from = marker->GetNode().CanvasBounds().Center();
        if (coins) coins->AnimateCoinView(from, delay, star);
        else ctx.Money.SetMoney(static_cast<int64_t>(ctx.Money.Money()) + star);
        // The callback holds a raw marker pointer, so it is tied to that marker's lifetime.
        if (tweens) tweens->DelayedCall(delay, [marker] { marker->AnimateHide(); })->SetOwner(marker->GetNode().Lifetime());
        else marker->AnimateHide();
    }
    const float fadeAt = timing.delayCoinsGather + timing.delayCoinAnimation * static_cast<float>(lit);
    // The list is copied, so rebuilding _views before the call does not change which markers fade.
    auto fadeAll = [views = _views] {
        for (ProgressStepView* v : views) v->HideBackground();
    };
    if (tweens) tweens->DelayedCall(fadeAt, fadeAll)->SetOwner(GetNode().Lifetime());
    else fadeAll();
    // With star 10, three lit markers and a reward of 5, the reported amount is 80.
    if (ctx.Services.ReportCoinsEarned)
        ctx.Services.ReportCoinsEarned("coreGameplay", "levelReward", star * (lit + CoinsReward));
}
