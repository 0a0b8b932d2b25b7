/*
 * Builds a full-screen ad card out of nodes and runs its countdown. Open makes the tree, stores
 * the callbacks and returns; from then on Update takes the time off and closes the card for a
 * scripted viewer, while a Person viewer leaves that to the Close button. Close and Vanish are the
 * two ends. Both test and set _closed, so the first one wins, and of the two Close alone reports
 * back.
 */
#include "platform/local/LocalAdCard.h"

#include <cmath>

#include "engine/Button.h"
#include "engine/Image.h"
#include "engine/Text.h"

namespace {
const engine::Color Shade = engine::Color(0.05f, 0.07f, 0.12f, 0.92f);
const engine::Color Panel = engine::Color::Hex(0xFDF6E3);
const engine::Color Interstitial = engine::Color::Hex(0x3D7DD8);
const engine::Color Rewarded = engine::Color::Hex(0xE8A33D);
const engine::Color Ink = engine::Color::Hex(0x22313F);

engine::Text& Label(engine::Node& parent, const std::string& name, const std::string& text, float size,
                    engine::Vec2 position, engine::Vec2 box, engine::Color color) {
    engine::Node& n = parent.AddChild(name);
    n.Place({0.5f, 0.5f}, position, box);
    auto& t = n.AddComponent<engine::Text>(text, size, color);
    t.SetAlignment(engine::Text::HAlign::Center);
    t.SetWrap(true);
    return t;
}
} // namespace

LocalAdCard& LocalAdCard::Open(engine::Node& canvas, bool rewarded, const std::string& placement, double seconds,
                               Viewer viewer, std::function<void(bool watched)> closed,
                               std::function<void()> clicked) {
    engine::Node* root = canvas.FindChild("Ads");
    if (!root) {
        root = &canvas.AddChild("Ads");
        root->SetAnchors({0, 0}, {1, 1});
        root->SetSizeDelta({0, 0});
    }
    // Repeated at each opening, because the "Ads" layer is reused and other nodes may have joined
    // the canvas since it was made.
    root->SetSiblingIndex(static_cast<int>(canvas.ChildCount()) - 1); // over the scene and its dialogs
    // LocalAdsService finds an open card by the path "Ads/Card", so these two names must stay in
    // step with it.
    engine::Node& card = root->AddChild("Card");
    card.SetAnchors({0, 0}, {1, 1});
    card.SetSizeDelta({0, 0});
    auto& shade = card.AddComponent<engine::Image>(Shade);
    shade.SetRaycastTarget(true); // the game under the ad takes no taps

    engine::Node& panel = card.AddChild("Panel");
    panel.Place({0.5f, 0.5f}, {0, 0}, {600, 820});
    panel.AddComponent<engine::Image>(Panel);
    engine::Node& band = panel.AddChild("Band");
    band.Place({0.5f, 1.f}, {0, -150}, {600, 300});
    band.AddComponent<engine::Image>(rewarded ? Rewarded : Interstitial);
    Label(band, "Kind", rewarded ? "REWARDED VIDEO" : "ADVERTISEMENT", 44, {0, 40}, {560, 70}, engine::Color::White());
    Label(band, "Placement", placement, 26, {0, -40}, {560, 50}, engine::Color::White());
    Label(panel, "Note", rewarded ? "Watch to the end for your reward" : "A word from our sponsor", 30, {0, 40},
          {540, 100}, Ink);

    auto& self = card.AddComponent<LocalAdCard>();
    self._rewarded = rewarded;
    self._left = seconds;
    self._viewer = viewer;
    self._onClosed = std::move(closed);
    self._countdown = &Label(panel, "Countdown", "", 64, {0, -70}, {300, 100}, Ink);

    engine::Node& close = panel.AddChild("Close");
    close.Place({0.5f, 0.f}, {0, 110}, {300, 96});
    close.AddComponent<engine::Image>(Ink).SetRaycastTarget(true);
    Label(close, "Label", "Close", 36, {0, 0}, {300, 96}, engine::Color::White());
    LocalAdCard* card_ = &self;
    close.AddComponent<engine::Button>().OnClick.SubscribeForever([card_] { card_->Close(); });
    self._close = &close;

    // The advertiser's link: a tap counts as a click and changes nothing else.
    engine::Node& visit = panel.AddChild("Visit");
    visit.Place({0.5f, 0.f}, {0, 230}, {300, 80});
    visit.AddComponent<engine::Image>(rewarded ? Rewarded : Interstitial).SetRaycastTarget(true);
    Label(visit, "Label", "Visit", 30, {0, 0}, {300, 80}, engine::Color::White());
    visit.AddComponent<engine::Button>().OnClick.SubscribeForever([clicked = std::move(clicked)] {
        if (clicked) clicked();
    });
    // Sets the countdown text and the Close button before the first Update; an interstitial with
    // time left starts with the button hidden.
    self.Refresh();
    return self;
}

void LocalAdCard::Refresh() {
    // Rounded up, so 4.2 seconds left reads 5 and 0.3 reads 1; the text empties when the countdown
    // has ended.
    if (_countdown) _countdown->SetText(_left > 0 ? std::to_string(static_cast<int>(std::ceil(_left))) : "");
    if (_close) _close->SetActive(_rewarded || _left <= 0);
}

void LocalAdCard::Update(const engine::FrameTime& time) {
    if (_closed) return;
    // Comes before any time is taken off, so an ad with a positive duration is reported as not
    // watched.
    if (_viewer == Viewer::CloseAtOnce) {
        Close();
        return;
    }
    if (_left > 0) {
        _left -= time.RealDelta;
        Refresh();
    }
    if (_left <= 0 && _viewer == Viewer::WatchToEnd) Close();
}

// The flag is set before the callback runs, so a second call made from inside it returns at once.
// A 5 second ad closed after 2 has 3 left and reports false.
void LocalAdCard::Close() {
    if (_closed) return;
    _closed = true;
    GetNode().Destroy();
    auto done = std::move(_onClosed);
    if (done) done(_left <= 0);
}

// Drops the callback unrun, so whoever opened the card hears nothing of its end.
void LocalAdCard::Vanish() {
    if (_closed) return;
    _closed = true;
    _onClosed = nullptr;
    GetNode().Destroy();
}
