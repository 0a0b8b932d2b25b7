#include "ads/AppodealGameController.h"

#include "ads/AdBannerController.h"
#include "ads/AdsManager.h"
#include "ads/BannerSizeHelper.h"
#include "engine/Device.h"
#include "engine/Runtime.h"

#include <algorithm>

void AppodealGameController::Bind(AdsManager& ads, engine::Event<>& levelStarted, engine::Event<>& left,
                                  engine::Event<>& nextGame) {
    _ads = &ads;
    _subs += levelStarted.Subscribe([this] {
        if (AdBannerController* banner = _ads->Banner()) banner->ShowBanner();
    });
    _subs += left.Subscribe([this] {
        if (AdBannerController* banner = _ads->Banner()) banner->HideBanner();
    });
    _subs += nextGame.Subscribe([this] { OnNextGame(); });
    if (AdBannerController* banner = _ads->Banner())
        _subs += banner->OnShownChanged.Subscribe([this](bool shown) { Lift(shown); });
}

void AppodealGameController::SetBody(engine::Node& screen, const std::vector<std::string>& areaNames) {
    _body.clear();
    _lifted = false;
    for (const std::string& name : areaNames)
        if (engine::Node* area = screen.FindChild(name)) _body.push_back({area, area->AnchoredPosition(), area->SizeDelta()});
    if (AdBannerController* banner = _ads ? _ads->Banner() : nullptr) Lift(banner->IsShown());
}

float AppodealGameController::BannerHeight() const {
    AdBannerController* banner = _ads ? _ads->Banner() : nullptr;
    engine::Runtime* runtime = engine::Runtime::Current();
    if (!banner || !runtime) return 0;
    const BannerSizeHelper size(320, banner->HeightDp());
    return size.GetSizeInPoints(runtime->CanvasSize(), engine::Device::ScreenSize(), engine::Device::Density()).y;
}

void AppodealGameController::Lift(bool lifted) {
    if (_body.empty() || lifted == _lifted) return;
    // The rest places are read as the lift starts: the safe area (or a new screen shape) may
    // have moved the areas since they were handed over.
    if (lifted)
        for (Area& a : _body) {
            a.Position = a.Node->AnchoredPosition();
            a.Size = a.Node->SizeDelta();
        }
    _lifted = lifted;
    // The body runs from its highest area's top to its lowest area's bottom (y down from the
    // screen's top); lifted, it keeps its top and ends above the banner with the same gap.
    float top = 1e9f, bottom = 0;
    for (const Area& a : _body) {
        top = std::min(top, -a.Position.y);
        bottom = std::max(bottom, -a.Position.y + a.Size.y);
    }
    engine::Runtime* runtime = engine::Runtime::Current();
    const float screen = runtime ? runtime->CanvasSize().y : bottom;
    const float gap = std::max(0.f, screen - bottom);
    const float room = screen - BannerHeight() - gap - top;
    const float scale = lifted && bottom > top ? std::clamp(room / (bottom - top), 0.5f, 1.f) : 1.f;
    for (const Area& a : _body) {
        const float areaTop = top + (-a.Position.y - top) * scale;
        a.Node->SetAnchoredPosition({a.Position.x, -areaTop});
        a.Node->SetLocalScale(scale);
    }
}

bool AppodealGameController::OnNextGame() {
    if (!_ads || !_ads->CanShow(Ad::CompleteLevelGameScreen)) return false;
    _ads->OnShowInterstitial.Invoke();
    return _ads->Show(Ad::CompleteLevelGameScreen.Placement, {}, {});
}
