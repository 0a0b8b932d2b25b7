/*
 * Builds a card with a progress bar, a count and a fixed pool of milestone rows, then fills and
 * animates it in place. Build comes first and leaves the view hidden; SetMilestones gives the rows
 * their texts and records their levels, which UpdateView compares with the solved count to fade
 * the done marks. Show swaps the view with the panel parts it covers by scaling both in opposite
 * directions.
 */
#include "events/EventProgressView.h"

#include <algorithm>
#include <string>

#include "engine/Image.h"
#include "engine/NodeTweens.h"
#include "engine/Tween.h"
#include "engine/Text.h"
#include "ui/ColorsPaletteController.h"
#include "ui/UiBuilder.h"

namespace {
using P = ColorsPaletteController;
// The rows fill the card: the last starts at -136 - 3 * 52 = -292 and ends at -338 of 350, so a
// fifth would not fit.
constexpr int MaxShown = 4;
} // namespace

EventProgressView& EventProgressView::Build(engine::Node& panel, UiBuilder& ui) {
    engine::Node& root = ui.Card(panel, "EventProgress", P::Background, 30);
    // Below the event's promotion block (EventPromotionView), in the promotion picture's place.
    root.Place({0.5f, 1}, {0, -152}, {600, 350}, {0.5f, 1});
    auto& view = root.AddComponent<EventProgressView>();
    view._panel = &panel;

    engine::Node& bar = ui.Card(root, "Bar", P::Frame, 14);
    bar.Place({0.5f, 1}, {0, -36}, {520, 28}, {0.5f, 1});
    engine::Node& fill = bar.AddChild("Fill");
    fill.Stretch();
    view._fill = &fill.AddComponent<engine::Image>(ui.Rounded(14), ui.Color(P::Success));
    view._fill->SetFill(engine::Image::FillMethod::Horizontal, 0);
    engine::Node& current = ui.Label(root, "Current", "", UiBuilder::Heading, P::PrimaryDark, true);
    current.Place({0.5f, 1}, {0, -76}, {520, 48}, {0.5f, 1});
    view._current = current.GetComponent<engine::Text>();

    for (int i = 0; i < MaxShown; ++i) {
        std::string name = "Milestone";
        name.append(std::to_string(i));
        engine::Node& row = ui.Card(root, name, P::Surface, 18);
        row.Place({0.5f, 1}, {0, -136.f - i * 52.f}, {520, 46}, {0.5f, 1});
        Milestone m;
        m.Root = &row;
        engine::Node& level = ui.Label(row, "Level", "", UiBuilder::Caption, P::TextDark, true);
        level.Place({0, 0.5f}, {20, 0}, {260, 44}, {0, 0.5f});
        level.GetComponent<engine::Text>()->SetAlignment(engine::Text::HAlign::Left);
        m.Level = level.GetComponent<engine::Text>();
        engine::Node& reward = ui.Label(row, "Reward", "", UiBuilder::Caption, P::Accent, true);
        reward.Place({1, 0.5f}, {-70, 0}, {140, 44}, {1, 0.5f});
        reward.GetComponent<engine::Text>()->SetAlignment(engine::Text::HAlign::Right);
        m.Reward = reward.GetComponent<engine::Text>();
        engine::Node& done = ui.Card(row, "Done", P::Success, 14);
        done.Place({1, 0.5f}, {-16, 0}, {34, 34}, {1, 0.5f});
        m.Done = &done;
        // Rows stay hidden until SetMilestones has a milestone for them.
        row.SetActive(false);
        view._milestones.push_back(m);
    }
    // The view's own bar and count stand in for the pack's levels strip, which it covers.
    for (const char* name : {"PromoBack", "Promo", "Level", "Segments"})
        if (engine::Node* n = panel.FindChild(name)) view._covered.push_back(n);
    // Matches _shown being false at the start, so the first Show(true) grows the view from
    // nothing.
    root.SetLocalScale(0);
    root.SetActive(false);
    return view;
}

// The map runs in ascending order, so the lowest levels get the rows and the rest are dropped.
// _levels[i] always belongs to _milestones[i], which UpdateView relies on. Done marks are not
// touched here; they follow at the next UpdateView.
void EventProgressView::SetMilestones(const std::map<int, int>& milestones, const std::string& levelLabel) {
    _levels.clear();
    size_t i = 0;
    for (const auto& [level, reward] : milestones) {
        if (i >= _milestones.size()) break;
        Milestone& m = _milestones[i++];
        m.LevelNumber = level;
        std::string levelText = levelLabel;
        // Keys are zero-based, the text counts from one: key 9 reads as 10.
        levelText.append(" ").append(std::to_string(level + 1));
        m.Level->SetText(levelText);
        std::string rewardText = "+";
        rewardText.append(std::to_string(reward));
        m.Reward->SetText(rewardText);
        m.Root->SetActive(true);
        _levels.push_back(level);
    }
    // Goes on from the first row left unused; an empty map hides them all.
    for (; i < _milestones.size(); ++i) _milestones[i].Root->SetActive(false);
}

void EventProgressView::UpdateView(int solved) {
    // Keeps the bar and text within range: 120 solved shows as 101/101, a negative count as 0/101.
    const int l = std::clamp(solved, 0, Levels);
    if (_fill) _fill->SetFillAmount(static_cast<float>(l) / Levels);
    std::string current = std::to_string(l);
    current.append("/").append(std::to_string(Levels));
    if (_current) _current->SetText(current);
    for (size_t i = 0; i < _levels.size(); ++i) {
        engine::Node& done = *_milestones[i].Done;
        auto* image = done.GetComponent<engine::Image>();
        // With key 9, nine solved levels give 9 < 9, not reached; the tenth gives 9 < 10, reached.
        const bool reached = _levels[i] < l;
        if (!image) {
            done.SetActive(reached);
            continue;
        }
        // Stops a fade still running from an earlier update, so that two don't pull the alpha in
        // opposite directions.
        engine::tw::Kill(done);
        if (reached && !done.ActiveSelf()) {
            // A hidden mark starts from clear, or it would pop in at its old alpha before fading.
            engine::Color clear = image->GetColor();
            clear.a = 0;
            image->SetColor(clear);
            done.SetActive(true);
        }
        if (!done.ActiveSelf()) continue;
        engine::tw::Fade(*image, reached ? 1.f : 0.f, AnimationTime)->OnComplete([&done, reached] {
            if (!reached) done.SetActive(false);
        });
    }
}

void EventProgressView::KillAnimations() {
    engine::tw::Kill(GetNode());
    for (engine::Node* n : _covered) engine::tw::Kill(*n);
    if (_promotion) engine::tw::Kill(*_promotion);
}

void EventProgressView::Show(bool shown) {
    // A repeated call must not restart the running animation.
    if (shown == _shown) return;
    _shown = shown;
    KillAnimations();
    engine::Node& view = GetNode();
    const float t = AnimationTime;
    // Activated before it grows, and deactivated only once it has shrunk, so both directions are
    // seen.
    if (shown) view.SetActive(true);
    engine::tw::Scale(view, shown ? 1.f : 0.f, t)->OnComplete([&view, shown] {
        if (!shown) view.SetActive(false);
    });
    for (engine::Node* n : _covered) engine::tw::Scale(*n, shown ? 0.f : 1.f, t);
    if (_promotion) engine::tw::Scale(*_promotion, shown ? 1.f : 0.f, t);
}

bool EventProgressView::IsShown() const { return _shown; }
