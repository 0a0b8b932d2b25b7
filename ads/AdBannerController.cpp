/*
 * Turns the game's wish for a banner into calls on the ad service. ShowBanner records the wish,
 * asks the ads manager and puts the banner on screen if allowed; otherwise the subscription to the
 * placement poll tries again later. Hiding drops the wish but keeps the service's banner, while
 * Destroy drops both.
 */
#include "ads/AdBannerController.h"

#include "ads/AdsManager.h"
#include "analytics/AnalyticKeys.h"
#include "engine/Log.h"
#include "platform/IAdsService.h"

AdBannerController::AdBannerController(AdsManager& ads, IAdsService& service, std::string unitId)
    : _ads(ads), _service(service), _unit(std::move(unitId)) {
    // OnCanShow is raised at every poll that answers yes, not just on a change, so a refused wish
    // gets a new try about once a second until _shown is true.
    _poll = _ads.StateHelper().OnCanShow.Subscribe([this](const Advertisement& ad) {
        if (ad.Type == AdTypes::Banner && _wished && !_shown) ShowBanner(_wishedPosition);
    });
}

float AdBannerController::HeightDp() const { return _service.BannerHeightDp(); }

void AdBannerController::Create(AdBannerPosition position) {
    if (position == _position) return;
    if (_position != AdBannerPosition::None) _service.DestroyBanner(_unit);
    _position = position;
    if (position == AdBannerPosition::None) return;
    _service.CreateBanner(_unit, position);
    _service.SetBannerExtraParameter(_unit, "adaptive_banner", "true");
}

void AdBannerController::Destroy() {
    // The wish is cleared first; otherwise the next poll that allows a banner would create it
    // again.
    HideBanner();
    if (_position == AdBannerPosition::None) return;
    _position = AdBannerPosition::None;
    _service.DestroyBanner(_unit);
}

bool AdBannerController::ShowBanner(AdBannerPosition position) {
    if (_shown && position == _position) return false;
    _wished = true;
    _wishedPosition = position;
    const bool can = _ads.CanShow(Ad::BannerGameScreen);
    engine::Log::Write("Appodeal.ShowBanner", std::string("isCanShow:") + (can ? "True" : "False"));
    if (!can || position == AdBannerPosition::None) return false;
    if (position != _position) {
        // Create destroys the banner at the old position, so listeners hear false before the true
        // that follows for the new one.
        if (_shown) {
            _shown = false;
            OnShownChanged.Invoke(false);
        }
        Create(position);
    }
    _shown = true;
    _service.ShowBanner(_unit);
    _ads.ReportRecord(AnalyticKeys::AdShowBanner, Ad::BannerGameScreen.Placement);
    OnShownChanged.Invoke(true);
    return true;
}

bool AdBannerController::HideBanner() {
    _wished = false;
    if (!_shown) return false;
    _shown = false;
    engine::Log::Write("Appodeal.HideBanner", "hide banner");
    _service.HideBanner(_unit);
    OnShownChanged.Invoke(false);
    return true;
}
