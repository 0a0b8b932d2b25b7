/*
 * Drives the countdown badge from the promotion controller and a timer. Build wires both to the
 * view, and each promotion update leads to Evaluate, which shows or hides the badge and sets the
 * timer to the current end time. SetShown does the fading and switches the node off only when it
 * has faded out. UpdateTextStatic is shared with the promotion dialog, so changes to it show in
 * both places.
 */
#include "economy/PromoTimerController.h"

#include "economy/PromoActionController.h"
#include "economy/SecondsTimer.h"
#include "economy/TimeUtils.h"
#include "engine/CanvasGroup.h"
#include "engine/Image.h"
#include "engine/NodeTweens.h"
#include "engine/Text.h"
#include "engine/Tween.h"
#include "ui/ColorsPaletteController.h"
#include "ui/UiBuilder.h"

using P = ColorsPaletteController;

PromoTimerController& PromoTimerController::Build(engine::Node& parent, UiBuilder& ui, PromoActionController& promo,
                                                  std::function<DateTime()> now) {
    engine::Node& badge = ui.Card(parent, "PromoBadge", P::Accent, 26);
    badge.Place({1, 1}, {-30, -116}, {90, 52}, {1, 1}); // under the coin counter
    badge.GetComponent<engine::Image>()->SetRaycastTarget(false);
    auto& view = badge.AddComponent<PromoTimerController>();
    engine::Node& label = ui.Label(badge, "Label", "", UiBuilder::Caption, P::Surface, true);
    label.Stretch(6, 0, 6, 0);
    view._text = label.GetComponent<engine::Text>();
    view._group = &badge.AddComponent<engine::CanvasGroup>(0.f);
    view._promo = &promo;
    view._timer = std::make_unique<SecondsTimer>(badge, std::move(now));
    // The view keeps these subscriptions itself, so the handlers that refer to it end with it. A
    // negative rest means the time is up.
    view._subscriptions += view._timer->OnTimer.Subscribe([&view](double left) {
        if (left < 0) {
            view.SetShown(false);
            return;
        }
        UpdateTextStatic(*view._text, left, true, 135, 90);
    });
    badge.SetActive(false);
    view._subscriptions += promo.OnPromoActionUpdated.Subscribe([&view] { view.Evaluate(); });
    // The event reports changes only, so a promotion already running when the badge is built has
    // to be picked up here.
    view.Evaluate();
    return view;
}

// SecondsTimer is complete here but only declared in the header, where the unique_ptr could not be
// destroyed.
PromoTimerController::~PromoTimerController() = default;

void PromoTimerController::UpdateTextStatic(engine::Text& text, double seconds, bool changeSizeDelta, float sizeXBig,
                                            float sizeXSmall) {
    // Fractions are cut off: 59.9 seconds show as 59.
    const TimeSpan span = TimeUtils::SecondsToTimeSpan(static_cast<int64_t>(seconds));
    text.SetText(TimeUtils::FormTimerString(span));
    if (!changeSizeDelta) return;
    // The box is the text's parent when the text fills it (the badge), else the text itself.
    engine::Node& box = text.GetNode().Parent() && text.GetNode().Name() == "Label" ? *text.GetNode().Parent()
                                                                                     : text.GetNode();
    // 3599 seconds take the small width and 3600 the big one. Days are tested too, since a span of
    // exactly 24 hours can have an hours part of 0.
    const bool big = span.Hours() != 0 || span.Days() > 0;
    box.SetSize({big ? sizeXBig : sizeXSmall, box.Size().y});
}

void PromoTimerController::Evaluate() {
    const bool available = _promo && _promo->IsActionAvailable();
    SetShown(available);
    if (available) {
        // Set up again on each update, because a new promotion may have replaced the old one while
        // the badge stayed visible.
        _timer->SetUp(_promo->GetCompleteActionTime(), 0.1);
        _timer->RestartTimer();
    } else {
        _timer->StopTimer();
    }
}

void PromoTimerController::SetShown(bool shown) {
    if (shown == _shown) return;
    _shown = shown;
    engine::Node& node = GetNode();
    // Stops a fade-out still in progress; its completion would otherwise switch off a badge that
    // has just been shown again.
    engine::tw::Kill(node);
    if (shown) {
        node.SetActive(true);
        engine::tw::Fade(*_group, 1.f, Duration);
        return;
    }
    if (_timer) _timer->StopTimer();
    engine::Node* n = &node;
    engine::tw::Fade(*_group, 0.f, Duration)->OnComplete([n] { n->SetActive(false); });
}
