/*
 * Plays an ad SDK on the game's own canvas, with outcomes chosen by settings. Load records in
 * _units whether the unit got an ad and passes the answer through _delivery to the listener; Show
 * spends that ad on a LocalAdCard and turns the card's end into the caller's callbacks. The banner
 * is a separate strip node with a single state, whatever the unit id. Callbacks that may outlive
 * the service hold a weak reference to _life and do nothing once it has expired. A crash silences
 * loads and shows until it is switched off.
 */
#include "platform/local/LocalAdsService.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/Button.h"
#include "engine/Device.h"
#include "engine/Image.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/Runtime.h"
#include "engine/ScreenHelper.h"
#include "engine/Text.h"

namespace {
constexpr const char* Tag = "LocalAds";
constexpr float VisitWidth = 110; // the banner's Visit button, canvas units

// Null while no runtime is current, so callers check it before they draw.
engine::Node* Canvas() {
    engine::Runtime* runtime = engine::Runtime::Current();
    return runtime ? &runtime->Canvas() : nullptr;
}

// Runs an action after some seconds of the frame loop's real time (a reward that comes late).
class LaterAction : public engine::Component {
public:
    double Left = 0;
    std::function<void()> Action;
    void Update(const engine::FrameTime& time) override {
        Left -= time.RealDelta;
        if (Left > 0 || !Action) return;
        // The action is moved out and the node given up before the call, so it runs once, and it
        // may change the canvas or start another LaterAction.
        auto action = std::move(Action);
        Action = nullptr;
        GetNode().Destroy();
        action();
    }
};
} // namespace

LocalAdsService::LocalAdsService() = default;

// Runs before the members are destroyed, so the delivery is told to stop while the listener and
// its mutex still exist.
LocalAdsService::~LocalAdsService() { _delivery.Stop(); }

void LocalAdsService::Initialize(const std::string&, std::function<void(bool success)> done) {
    ++_initCalls;
    bool ok = _initSucceeds;
    // Set here and not in the delivered callback, so a Load made right after this call already
    // gets an answer. With Never set the flag stays as it was, and on a fresh service loads then
    // go unanswered.
    if (!_delivery.Never) _initialized = true; // decided on the calling thread
    _delivery.Deliver([ok, done = std::move(done)] {
        if (done) done(ok);
    });
}

void LocalAdsService::SetLoadListener(std::function<void(const std::string& unitId, bool loaded)> listener) {
    std::lock_guard<std::mutex> lock(_listenerMutex);
    _listener = std::move(listener);
}

// The rewarded override wins over the general fill. With _fill at NoFill and the override at Fill,
// rewarded units load and interstitials do not.
LocalAdsService::Fill LocalAdsService::FillOf(bool rewarded) const {
    if (rewarded && _rewardedFill) return *_rewardedFill;
    return _fill;
}

// The listener is copied under the lock and called outside it. std::mutex is not recursive, so a
// listener that called SetLoadListener from inside the lock would block itself.
void LocalAdsService::Answer(const std::string& unitId, bool loaded) {
    std::function<void(const std::string&, bool)> listener;
    {
        std::lock_guard<std::mutex> lock(_listenerMutex);
        listener = _listener;
    }
    if (listener) listener(unitId, loaded);
}

// The load is counted and the unit registered even when the service is crashed or not initialised,
// but then its Loaded and Asked flags stay untouched and no answer goes out.
void LocalAdsService::Load(const std::string& unitId, bool rewarded) {
    (rewarded ? _loadsRewarded : _loadsInterstitial)++;
    Unit& unit = _units[unitId];
    unit.Rewarded = rewarded;
    if (_crashed || !_initialized) return; // nobody answers
    const Fill fill = FillOf(rewarded);
    unit.Loaded = fill == Fill::Fill;
    // Marks the unit as still waiting, so that SetFill or SetRewardedFill can hand it an ad later
    // without another Load. NoFill and Fail both end here; they differ in the log line.
    unit.Asked = !unit.Loaded;
    if (fill == Fill::Fail) engine::Log::Write(Tag, std::string(rewarded ? "rewarded" : "interstitial") + " load failed");
    std::weak_ptr<int> life = _life;
    // Copied now, so a fill changed before delivery does not alter the answer to this load.
    const bool loaded = unit.Loaded;
    _delivery.Deliver([this, life, unitId, loaded] {
        if (!life.expired()) Answer(unitId, loaded);
    });
}

// The current fill counts as well as the unit's own flag. Switching to NoFill makes a loaded ad
// unavailable, and switching back to Fill makes it ready again, since Loaded was kept. The look-up
// uses find, so asking about an unknown unit does not register it.
bool LocalAdsService::IsReady(const std::string& unitId, bool rewarded) const {
    if (_crashed || !_initialized || FillOf(rewarded) != Fill::Fill) return false;
    auto it = _units.find(unitId);
    return it != _units.end() && it->second.Loaded;
}

LocalAdCard* LocalAdsService::OpenCard() {
    engine::Node* canvas = Canvas();
    engine::Node* card = canvas ? canvas->Find("Ads/Card") : nullptr;
    return card ? card->GetComponent<LocalAdCard>() : nullptr;
}

void LocalAdsService::ShowRewarded(const std::string& unitId, const std::string& placement, AdShowCallbacks callbacks) {
    Show(unitId, placement, std::move(callbacks), true);
}

void LocalAdsService::ShowInterstitial(const std::string& unitId, const std::string& placement,
                                       AdShowCallbacks callbacks) {
    Show(unitId, placement, std::move(callbacks), false);
}

// Counts the call first, then either stays silent (crashed), fails on the spot through Failed, or
// opens the card. A card that is already open also makes the call fail, so two never overlap; that
// case reports "no ad loaded" too.
void LocalAdsService::Show(const std::string& unitId, const std::string& placement, AdShowCallbacks callbacks,
                           bool rewarded) {
    ++_shows;
    if (_crashed) return; // a crashed provider answers nothing
    engine::Node* canvas = Canvas();
    if (!IsReady(unitId, rewarded) || !canvas || OpenCard()) {
        if (callbacks.Failed) callbacks.Failed(canvas ? "no ad loaded" : "no screen to show on");
        return;
    }
    // Another Load has to fill the unit before it can be shown again.
    _units[unitId].Loaded = false; // an ad shows once
    // Shared by the two card callbacks and the late reward, which still needs them after the card
    // is gone.
    auto shared = std::make_shared<AdShowCallbacks>(std::move(callbacks));
    std::weak_ptr<int> life = _life;
    // Timing and delay are fixed when the ad opens; changing the setting while the card is up
    // affects the next ad.
    const RewardTiming timing = _rewardTiming;
    const double late = _lateSeconds;
    LocalAdCard::Open(*canvas, rewarded, placement, _duration, _viewer,
                      [this, life, shared, rewarded, timing, late](bool watched) {
                          if (life.expired() || _crashed) return;
                          // An interstitial watched to its end pays nothing, as both conditions
                          // are needed.
                          const bool paid = rewarded && watched;
                          // The reward comes before Closed, so that Closed(true) is true when it
                          // is heard. For a fully watched ad, OnTime gives Rewarded then
                          // Closed(true), Late gives Closed(false) then Rewarded after the delay,
                          // and Never gives just Closed(false).
                          if (paid && timing == RewardTiming::OnTime && shared->Rewarded) shared->Rewarded();
                          if (shared->Closed) shared->Closed(paid && timing == RewardTiming::OnTime);
                          if (paid && timing == RewardTiming::Late) {
                              // Looked up again, because the canvas that held the ad may be gone
                              // by the time the card closes.
                              engine::Node* c = Canvas();
                              if (!c) return;
                              auto& later = c->AddChild("AdsLateReward").AddComponent<LaterAction>();
                              later.Left = late;
                              later.Action = [this, life, shared] {
                                  // Tested again when the delay is over: the service may have been
                                  // destroyed or crashed during the wait, and the reward is then
                                  // lost.
                                  if (life.expired() || _crashed) return;
                                  if (shared->Rewarded) shared->Rewarded();
                              };
                          }
                      },
                      [life, shared] {
                          if (!life.expired() && shared->Clicked) shared->Clicked();
                      });
    // The card ends in its Update or by a tap, both later than this, so Shown is heard before
    // Closed even with a viewer who closes at once.
    if (shared->Shown) shared->Shown();
}

// Size and edge are worked out when the strip is built; a strip that already exists is just raised
// to the front. A new position therefore needs the old strip destroyed first, which CreateBanner
// does.
void LocalAdsService::DrawBanner(bool on) {
    engine::Node* canvas = Canvas();
    if (!canvas) return;
    engine::Node* strip = canvas->FindChild("AdBanner");
    if (!on) {
        if (strip) strip->Destroy();
        return;
    }
    if (!strip) {
        // The banner's height at the device's density, in screen pixels, shown on the canvas.
        const engine::Vec2 screen = engine::Device::ScreenSize();
        const engine::Vec2 size = engine::Runtime::Current()->CanvasSize();
        // Density-independent units are pixels at 160 dpi: 50 units at density 320 make 100
        // pixels.
        const float px = std::nearbyint(BannerHeightDp() * engine::Device::Density() / 160.f);
        const float larger = std::max(screen.x, screen.y);
        // Scales by the longer sides, so the ratio holds in portrait and landscape: 100 pixels on
        // a 2400 pixel screen with a 1920 unit canvas become 80 units. A screen of size zero keeps
        // the pixel value and avoids the division.
        const float height = larger > 0 ? px * std::max(size.x, size.y) / larger : px;
        // As the SDK places it: along the top or the bottom edge, inside the screen's safe
        // area (above a home indicator, below a notch).
        const int position = static_cast<int>(_bannerPosition);
        // Relies on the order of the enum, where the top positions are 0 to 2. Centered and the
        // side positions are drawn along the bottom edge, and left or right makes no difference,
        // as the strip spans the full width.
        const bool top = position >= static_cast<int>(AdBannerPosition::TopLeft) &&
                         position <= static_cast<int>(AdBannerPosition::TopRight);
        const engine::ScreenHelper insets = engine::ScreenHelper::GetHelperInPoints();
        const float inset = top ? insets.OffsetTop() : insets.OffsetBottom();
        strip = &canvas->AddChild("AdBanner");
        strip->SetAnchors({0, top ? 1.f : 0.f}, {1, top ? 1.f : 0.f});
        // The pivot lies on the same edge as the anchors, so the height grows into the screen, and
        // the inset moves the strip down from the top or up from the bottom.
        strip->SetPivot({0.5f, top ? 1.f : 0.f});
        strip->SetAnchoredPosition({0, top ? -inset : inset});
        strip->SetSizeDelta({0, height});
        // The strip lets taps through to the game; only its Visit button (the advertiser's
        // link) takes them, and a tap there counts as a click.
        strip->AddComponent<engine::Image>(engine::Color::Hex(0x2B2D42)).SetRaycastTarget(false);
        engine::Node& label = strip->AddChild("Label");
        label.SetAnchors({0, 0}, {1, 1});
        // Takes the button's width off twice, 220 units in all, so the text leaves room for Visit
        // and stays centred on the strip.
        label.SetSizeDelta({-2 * VisitWidth, 0});
        auto& text = label.AddComponent<engine::Text>("AD  ·  Banner of the test network", 28, engine::Color::White());
        text.SetAlignment(engine::Text::HAlign::Center);
        engine::Node& visit = strip->AddChild("Visit");
        visit.SetAnchors({1, 0}, {1, 1});
        visit.SetPivot({1, 0.5f});
        visit.SetAnchoredPosition({-8, 0});
        visit.SetSizeDelta({VisitWidth, -8});
        visit.AddComponent<engine::Image>(engine::Color::Hex(0x4F86F7)).SetRaycastTarget(true);
        engine::Node& visitLabel = visit.AddChild("Label");
        visitLabel.SetAnchors({0, 0}, {1, 1});
        visitLabel.SetSizeDelta({0, 0});
        visitLabel.AddComponent<engine::Text>("Visit", 24, engine::Color::White()).SetAlignment(engine::Text::HAlign::Center);
        std::weak_ptr<int> life = _life;
        visit.AddComponent<engine::Button>().OnClick.SubscribeForever([this, life] {
            // The listener is read at the tap, so one set after the strip was drawn is still
            // heard.
            if (!life.expired() && _bannerClicked) _bannerClicked();
        });
    }
    strip->SetSiblingIndex(static_cast<int>(canvas->ChildCount()) - 1);
}

// Draws nothing until ShowBanner. Extra parameters are cleared here, so they must be set after the
// banner is made. Position None leaves the service without a banner and is not counted as a
// creation.
void LocalAdsService::CreateBanner(const std::string& unitId, AdBannerPosition position) {
    if (_bannerPosition != AdBannerPosition::None) DestroyBanner(unitId);
    _bannerPosition = position;
    _bannerExtra.clear();
    if (position != AdBannerPosition::None) ++_bannerCreations;
}

void LocalAdsService::SetBannerExtraParameter(const std::string&, const std::string& key, const std::string& value) {
    _bannerExtra[key] = value;
}

std::string LocalAdsService::BannerExtraParameter(const std::string& key) const {
    auto it = _bannerExtra.find(key);
    return it == _bannerExtra.end() ? std::string() : it->second;
}

void LocalAdsService::DestroyBanner(const std::string&) {
    _bannerPosition = AdBannerPosition::None;
    _bannerExtra.clear();
    _bannerShowing = false;
    DrawBanner(false);
}

// Works the state out afresh at each call; if one condition no longer holds, a strip still on the
// canvas is taken away.
void LocalAdsService::ShowBanner(const std::string&) {
    // As the SDK: a banner that was never made (or was destroyed) does not show.
    _bannerShowing = _initialized && !_crashed && _bannerFills && _bannerPosition != AdBannerPosition::None;
    DrawBanner(_bannerShowing);
}

void LocalAdsService::HideBanner(const std::string&) {
    _bannerShowing = false;
    DrawBanner(false);
}

void LocalAdsService::SetFill(Fill fill) {
    _fill = fill;
    if (fill != Fill::Fill) return;
    // Inventory arrived: units whose last load did not fill report an ad now.
    for (auto& [id, unit] : _units)
        if (unit.Asked && !unit.Rewarded) {
            // Both flags change before the answer, so a listener that asks IsRewardedReady or
            // IsInterstitialReady sees the new state, and setting Fill twice does not announce the
            // same ad again. The answer runs on the calling thread, without _delivery.
            unit.Asked = false;
            unit.Loaded = true;
            Answer(id, true);
        }
    // Without an override the rewarded units follow the general fill; passing nullopt changes no
    // setting and just runs their own loop. With an override of NoFill they go on waiting.
    if (!_rewardedFill) SetRewardedFill(std::nullopt);
}

// nullopt hands rewarded units back to the general fill. The test comes after the assignment, so
// if that fill is Fill, waiting units are answered at once.
void LocalAdsService::SetRewardedFill(std::optional<Fill> fill) {
    _rewardedFill = fill;
    if (FillOf(true) != Fill::Fill || _crashed || !_initialized) return;
    for (auto& [id, unit] : _units)
        if (unit.Asked && unit.Rewarded) {
            unit.Asked = false;
            unit.Loaded = true;
            Answer(id, true);
        }
}

// Switching the crash off restores nothing: units need a new Load and the banner a new ShowBanner.
void LocalAdsService::SetCrashed(bool crashed) {
    _crashed = crashed;
    if (!crashed) return;
    // Vanish and not Close, so the show callbacks get no Closed from a crashed provider.
    if (LocalAdCard* card = OpenCard()) card->Vanish();
    _bannerShowing = false;
    DrawBanner(false);
    for (auto& [id, unit] : _units) unit.Loaded = false;
}

// The names Set understands; a new setting has to be added in both places.
std::vector<std::string> LocalAdsService::SettingNames() {
    return {"ads.fill", "ads.rewarded", "ads.rewarded.result", "ads.viewer", "ads.duration", "ads.reward", "ads.crash",
            "ads.banner"};
}

// Returns an empty text on success and a message otherwise. A refused value leaves the settings as
// they were, since each branch returns before it assigns.
std::string LocalAdsService::Set(const std::string& name, const std::string& value) {
    auto bad = [&](const char* allowed) { return name + " takes " + allowed; };
    if (name == "ads.fill") {
        if (value == "fill") SetFill(Fill::Fill);
        else if (value == "nofill") SetFill(Fill::NoFill);
        else if (value == "fail") SetFill(Fill::Fail);
        else return bad("fill, nofill or fail");
        return "";
    }
    if (name == "ads.rewarded") {
        if (value == "available") SetRewardedFill(Fill::Fill);
        else if (value == "none") SetRewardedFill(Fill::NoFill);
        else if (value == "service") SetRewardedFill(std::nullopt);
        else return bad("available, none or service");
        // Lets a rewarded ad run to its reward with no one there to tap. A viewer already set to
        // close at once is kept.
        if (value == "available" && _viewer == LocalAdCard::Viewer::Person) _viewer = LocalAdCard::Viewer::WatchToEnd;
        return "";
    }
    if (name == "ads.rewarded.result") {
        if (value == "complete") _viewer = LocalAdCard::Viewer::WatchToEnd;
        else if (value == "fail") _viewer = LocalAdCard::Viewer::CloseAtOnce;
        else return bad("complete or fail");
        return "";
    }
    if (name == "ads.viewer") {
        if (value == "person") _viewer = LocalAdCard::Viewer::Person;
        else if (value == "watch") _viewer = LocalAdCard::Viewer::WatchToEnd;
        else if (value == "close") _viewer = LocalAdCard::Viewer::CloseAtOnce;
        else return bad("person, watch or close");
        return "";
    }
    if (name == "ads.duration") {
        char* end = nullptr;
        const double seconds = std::strtod(value.c_str(), &end);
        // strtod stops at the first character it cannot use, so the whole text must have been
        // read: "5" passes, while "5s" and an empty text are refused.
        if (value.empty() || !end || *end || seconds < 0 || seconds > 600) return bad("seconds from 0 to 600");
        // Open copies the duration into the card, so an ad on screen keeps its old countdown.
        _duration = seconds;
        return "";
    }
    if (name == "ads.reward") {
        if (value == "ontime") _rewardTiming = RewardTiming::OnTime;
        else if (value == "late") _rewardTiming = RewardTiming::Late;
        else if (value == "never") _rewardTiming = RewardTiming::Never;
        else return bad("ontime, late or never");
        return "";
    }
    if (name == "ads.banner") {
        if (value != "fill" && value != "nofill") return bad("fill or nofill");
        _bannerFills = value == "fill";
        // Takes a visible banner down at once. Going back to "fill" draws nothing by itself; the
        // banner returns with the next ShowBanner.
        if (!_bannerFills && _bannerShowing) HideBanner("");
        return "";
    }
    if (name == "ads.crash") {
        if (value != "on" && value != "off") return bad("on or off");
        SetCrashed(value == "on");
        return "";
    }
    return "unknown setting " + name;
}
