/*
 * Builds a small card with a title, a mode line and a countdown, and keeps its texts current.
 * Build creates the nodes with empty texts and stores pointers to them. Refresh later fills them
 * from the localization and from the two callbacks, which are assigned from outside. OnEnable and
 * Update both lead to Refresh and share one countdown in seconds.
 */
#include "events/EventPromotionView.h"

#include "engine/Text.h"
#include "events/TimeFormatter.h"
#include "ui/ColorsPaletteController.h"
#include "ui/ManagerSingletons.h"
#include "ui/UiBuilder.h"

namespace {
using P = ColorsPaletteController;
}

EventPromotionView& EventPromotionView::Build(engine::Node& panel, UiBuilder& ui, ManagerSingletons& context) {
    engine::Node& root = ui.Card(panel, "EventPromotion", P::Accent, 24);
    root.Place({0.5f, 1}, {0, -28}, {600, 112}, {0.5f, 1});
    auto& view = root.AddComponent<EventPromotionView>();
    view._context = &context;

    engine::Node& title = ui.Label(root, "Title", "", UiBuilder::Body, P::Surface, true);
    title.Place({0, 1}, {24, -8}, {330, 48}, {0, 1});
    title.GetComponent<engine::Text>()->SetAlignment(engine::Text::HAlign::Left);
    title.GetComponent<engine::Text>()->SetBestFit(true, 24);
    title.GetComponent<engine::Text>()->SetWrap(false);
    view._title = title.GetComponent<engine::Text>();

    engine::Node& mode = ui.Label(root, "Mode", "", UiBuilder::Caption, P::Surface, false);
    mode.Place({0, 0}, {24, 10}, {330, 44}, {0, 0});
    mode.GetComponent<engine::Text>()->SetAlignment(engine::Text::HAlign::Left);
    mode.GetComponent<engine::Text>()->SetBestFit(true, 24);
    mode.GetComponent<engine::Text>()->SetWrap(false);
    view._mode = mode.GetComponent<engine::Text>();

    engine::Node& timerBack = ui.Card(root, "TimerBack", P::Surface, 18);
    timerBack.Place({1, 0.5f}, {-16, 0}, {220, 80}, {1, 0.5f});
    // The timer sits on its back, drawn after it.
    engine::Node& timer = ui.Label(root, "Timer", "", UiBuilder::Body, P::PrimaryDark, true);
    timer.Place({1, 0.5f}, {-22, 0}, {208, 80}, {1, 0.5f});
    timer.GetComponent<engine::Text>()->SetBestFit(true, 24);
    timer.GetComponent<engine::Text>()->SetWrap(false);
    view._timer = timer.GetComponent<engine::Text>();

    // The scale alone keeps the new block from showing: its node is not deactivated here.
    root.SetLocalScale(0);
    return view;
}

// Two units at most: 2 days, 5 hours and 3 minutes show the days and hours and drop the minutes.
// The number and its label are joined without a space, so any gap between them has to come from
// the localized label. Below one minute the text is empty.
std::string EventPromotionView::TimerText(const ManagerSingletons& context, TimeSpan left) {
    return TimeFormatter::Format(left,
                                 {context.LocaleString("event_timer_format_D"), context.LocaleString("event_timer_format_H"),
                                  context.LocaleString("event_timer_format_Min")},
                                 " ", 2);
}

// Each text is written on its own condition, because calling an unset std::function would throw. A
// missing callback leaves its line as it was.
void EventPromotionView::Refresh() {
    if (!_context) return;
    if (_title) _title->SetText(_context->LocaleString("event_promo_title"));
    if (_mode && ModeKey)
        _mode->SetText(_context->LocaleStringParam("event_promo_mode", _context->LocaleString(ModeKey())));
    if (_timer && TimeLeft) _timer->SetText(TimerText(*_context, TimeLeft()));
}

void EventPromotionView::OnEnable() {
    // Starting a full interval here keeps the next Update from repeating the refresh just made.
    _nextRefresh = RefreshSeconds;
    Refresh();
}

void EventPromotionView::Update(const engine::FrameTime& time) {
    _nextRefresh -= time.RealDelta;
    if (_nextRefresh > 0) return;
    // The overshoot is dropped instead of carried over, so a single frame of 150 seconds causes
    // one refresh, not a series of them.
    _nextRefresh = RefreshSeconds;
    Refresh();
}
