#include "ads/AppodealGameController.h"

#include "ads/AdBannerController.h"
#include "ads/AdsManager.h"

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
}

bool AppodealGameController::OnNextGame() {
    if (!_ads || !_ads->CanShow(Ad::CompleteLevelGameScreen)) return false;
    _ads->OnShowInterstitial.Invoke();
    return _ads->Show(Ad::CompleteLevelGameScreen.Placement, {}, {});
}
