#include "ads/AdBannerController.h"

#include "ads/AdsManager.h"
#include "analytics/AnalyticKeys.h"
#include "engine/Log.h"
#include "platform/IAdsService.h"

AdBannerController::AdBannerController(AdsManager& ads, IAdsService& service, std::string unitId)
    : _ads(ads), _service(service), _unit(std::move(unitId)) {
    _poll = _ads.StateHelper().OnCanShow.Subscribe([this](const Advertisement& ad) {
        if (ad.Type == AdTypes::Banner && _wished && !_shown) ShowBanner();
    });
}

float AdBannerController::HeightDp() const { return _service.BannerHeightDp(); }

bool AdBannerController::ShowBanner() {
    if (_shown) return false;
    _wished = true;
    const bool can = _ads.CanShow(Ad::BannerGameScreen);
    engine::Log::Write("Appodeal.ShowBanner", std::string("isCanShow:") + (can ? "True" : "False"));
    if (!can) return false;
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
