/*
 * Decides whether a placement may show and runs the show from request to answer. Setup stores the
 * ad service and builds a provider per fullscreen format plus the banner controller, or Update
 * builds them once the service is initialized. Show picks the ad, ShowFullscreen hands it to a
 * provider, and the provider's result is posted back, where it clears _showing, polls the
 * placements and runs the caller's callback. Posted actions hold a weak reference to _life, so
 * those that run after the manager is gone do nothing. No placement is allowed until
 * SetRemoteConfig has supplied the rules.
 */
#include "ads/AdsManager.h"

#include "ads/AdBannerController.h"
#include "ads/VideoAdShopService.h"
#include "analytics/AnalyticKeys.h"
#include "engine/Log.h"
#include "engine/Runtime.h"
#include "platform/IAdsService.h"

namespace {
AdsManager* CurrentManager = nullptr;
constexpr const char* Tag = "Ads";
} // namespace

AdsManager::AdsManager() {
    _stateHelper = std::make_unique<AdStateHelper>([this](const Advertisement& ad) { return RuleAllows(ad); });
    // The first manager alive becomes Current; a second one does not replace it.
    if (!CurrentManager) CurrentManager = this;
}

AdsManager::~AdsManager() {
    // The shop is built over this manager, so it goes first; then the service's listeners, which
    // capture this, are replaced with empty ones.
    _videoShop.reset();
    if (_service) {
        _service->SetLoadListener({});
        _service->SetBannerClickListener({});
    }
    if (CurrentManager == this) CurrentManager = nullptr;
}

AdsManager* AdsManager::Current() { return CurrentManager; }

void AdsManager::Setup(IAdsService* service, Units units, FullscreenAdProvider::Timing timing, Post post) {
    _service = service;
    _units = std::move(units);
    _timing = timing;
    _post = std::move(post);
    if (!_service) return;
    std::weak_ptr<int> life = _life;
    _service->SetLoadListener([this, life](const std::string& unit, bool loaded) {
        PostAction([this, life, unit, loaded] {
            if (life.expired()) return;
            // Both providers get the answer together with its unit id. They are looked up only
            // when the posted action runs, so the listener can be set before they exist.
            for (FullscreenAdProvider* p : {_interstitial.get(), _rewarded.get()})
                if (p) p->OnLoadAnswer(unit, loaded);
        });
    });
    BuildProviders();
}

void AdsManager::SetRemoteConfig(std::unique_ptr<AdsSettings> settings) {
    _settings = std::move(settings);
    // Refreshes the stored answers now instead of waiting for the next one-second poll.
    _stateHelper->Poll();
}

void AdsManager::BuildProviders() {
    // Safe to repeat: Setup tries first and Update tries on each frame until the service is
    // initialized, then the flag stops further builds.
    if (_providersBuilt || !_service || !_service->IsInitialized()) return;
    _providersBuilt = true;
    // A format without a unit id in the settings has no provider.
    auto post = [this](std::function<void()> action) { PostAction(std::move(action)); };
    if (!_units.Interstitial.empty()) {
        _interstitial = std::make_unique<FullscreenAdProvider>(*_service, AdTypes::Interstitial, _units.Interstitial,
                                                               _timing, post);
        _interstitial->Initialize();
    }
    if (!_units.Rewarded.empty()) {
        _rewarded =
            std::make_unique<FullscreenAdProvider>(*_service, AdTypes::Rewarded, _units.Rewarded, _timing, post);
        _rewarded->Initialize();
    }
    if (!_units.Banner.empty()) {
        _banner = std::make_unique<AdBannerController>(*this, *_service, _units.Banner);
        // A tap on the banner is reported on the main thread, without a placement.
        std::weak_ptr<int> life = _life;
        _service->SetBannerClickListener([this, life] {
            PostAction([this, life] {
                if (!life.expired()) ReportRecord(AnalyticKeys::AdClickBanner, std::string());
            });
        });
    }
}

FullscreenAdProvider* AdsManager::Provider(AdTypes type) const {
    if (type == AdTypes::Interstitial) return _interstitial.get();
    if (type == AdTypes::Rewarded) return _rewarded.get();
    return nullptr;
}

void AdsManager::PostAction(std::function<void()> action) {
    if (_post) {
        _post(std::move(action));
        return;
    }
    if (engine::Runtime* runtime = engine::Runtime::Current()) runtime->Dispatcher().Enqueue(std::move(action));
    else action();
}

bool AdsManager::RuleAllows(const Advertisement& ad) {
    // While a fullscreen ad is being shown every placement answers no, the banner included, so a
    // poll during a show stores false for all of them.
    if (!_settings || !_service || _showing) return false;
    if (!_settings->CanShow(ad)) return false;
    if (ad.Type == AdTypes::Banner) return _banner && _service->IsInitialized();
    FullscreenAdProvider* provider = Provider(ad.Type);
    return provider && provider->CanShow();
}

bool AdsManager::CanShow(const std::string& placement) {
    const Advertisement* ad = Ad::Find(placement);
    if (!ad) return false;
    if (RuleAllows(*ad)) return true;
    // A rewarded placement may stand in with the substitute interstitial.
    return ad->Type == AdTypes::Rewarded && RuleAllows(Ad::NoRewardedStitial);
}

void AdsManager::Update(const engine::FrameTime& time) {
    if (!_providersBuilt) BuildProviders();
    for (FullscreenAdProvider* p : {_interstitial.get(), _rewarded.get()})
        if (p) p->Tick(time.RealDelta);
    _stateHelper->Tick(time.RealDelta);
}

void AdsManager::AddExtraData(const std::string& key, const std::string& value) {
    _extraData.SetExtraData(key, value);
    for (FullscreenAdProvider* p : {_interstitial.get(), _rewarded.get()})
        if (p) p->CustomData = _extraData.GetExtraData();
    engine::Log::Write(Tag, "ExtraData=" + _extraData.GetExtraData() + "; UserId=" + _userId);
}

void AdsManager::SetVideoShop(std::unique_ptr<VideoAdShopService> shop) { _videoShop = std::move(shop); }

void AdsManager::UpdateNoAds() {
    // Ads are off for good: the banner goes, and the SDK's banner with it.
    if (_banner) _banner->Destroy();
}

void AdsManager::SetUserId(const std::string& userId) {
    _userId = userId;
    if (_service) _service->SetUserId(userId);
}

bool AdsManager::Show(const std::string& placement, std::function<void()> success, std::function<void()> failed) {
    // Counts requests, refused ones and banners included.
    ++_showCount;
    const Advertisement* ad = Ad::Find(placement);
    // Logs the reason and sends failed through PostAction, so a refusal takes the same route as
    // the result of a show.
    auto refuse = [this, failed](const std::string& why) {
        engine::Log::Write(Tag, why);
        std::weak_ptr<int> life = _life;
        PostAction([life, failed] {
            if (!life.expired() && failed) failed();
        });
        return false;
    };
    if (!ad) return refuse("no placement \"" + placement + "\"");
    if (ad->Type == AdTypes::Banner) {
        if (_banner) _banner->ShowBanner();
        return true;
    }
    if (_showing) return refuse("an ad is on screen already");
    // For example, "rewarded_shop" with no video ready is served by "no_rewarded_stitial" if that
    // one is allowed. If neither is, the rewarded placement goes on and gets its refusal through
    // ShowFullscreen.
    if (ad->Type == AdTypes::Rewarded && !RuleAllows(*ad) && RuleAllows(Ad::NoRewardedStitial)) {
        return ShowFullscreen(Ad::NoRewardedStitial, *ad, std::move(success), std::move(failed));
    }
    return ShowFullscreen(*ad, *ad, std::move(success), std::move(failed));
}

// ad is what goes on screen and asked is the placement the game named; they differ only for the
// substitute interstitial.
bool AdsManager::ShowFullscreen(const Advertisement& ad, const Advertisement& asked, std::function<void()> success,
                                std::function<void()> failed) {
    FullscreenAdProvider* provider = Provider(ad.Type);
    // Covers the game's rules only, not whether the provider has an ad loaded.
    const bool allowed = _settings && _settings->CanShow(ad);
    std::weak_ptr<int> life = _life;
    // Held through a shared pointer because copies of the std::function must see the same flag;
    // the first result wins and later ones are ignored.
    auto once = std::make_shared<bool>(false);
    const std::string shownName = ad.Placement;
    const AdTypes shownType = ad.Type;
    const Advertisement shownAd = ad;
    FullscreenAdProvider::Handlers handlers;
    handlers.Event = [this, life, shownAd](AdEvents event) {
        if (life.expired()) return;
        // The cooldown starts when the ad is displayed, not when it is requested.
        if (event == AdEvents::Shown && _settings) _settings->OnShown(shownAd);
        if (event == AdEvents::Clicked && _report)
            _report(shownAd.Type == AdTypes::Rewarded ? AnalyticKeys::AdClickRewarded : AnalyticKeys::AdClickInterstitial,
                    std::string()); // a click is reported without its placement
    };
    const bool rewardedAsked = asked.Type == AdTypes::Rewarded;
    handlers.Result = [this, life, once, success, failed, shownName, shownType, rewardedAsked](AdResults result) {
        if (*once) return;
        *once = true;
        PostAction([this, life, success, failed, shownName, shownType, rewardedAsked, result] {
            if (life.expired()) return;
            _showing = false;
            // _showing has to be cleared before this poll, since RuleAllows answers no while it is
            // set. The callbacks below then see fresh answers and may start another show.
            _stateHelper->Poll();
            if (result == AdResults::Success) {
                // The record names the ad that was displayed, while the reward event follows what
                // was asked: a substitute for "rewarded_shop" is reported as an interstitial under
                // "no_rewarded_stitial" and still raises FinishRewardVideo.
                if (_report)
                    _report(shownType == AdTypes::Rewarded ? AnalyticKeys::AdShowRewarded : AnalyticKeys::AdShowInterstitial,
                            shownName);
                if (rewardedAsked) FinishRewardVideo.Invoke();
                if (success) success();
            } else if (failed) {
                failed();
            }
        });
    };
    if (!provider) {
        // With no provider for the format, the caller still gets its answer through the same
        // Result path, so failed runs.
        handlers.Result(AdResults::NoAdvertise);
        engine::Log::Write(Tag, std::string("no provider for \"") + ad.Placement + "\"");
        return false;
    }
    // From here until the posted result clears the flag, another fullscreen Show is refused.
    _showing = true;
    // The stored answer to clear is the one of the placement the game asked for, even when the
    // substitute is what goes on screen.
    _stateHelper->Reset(asked);
    const bool reachable = !_settings || _settings->Reachable();
    if (provider->Show(ad, allowed, reachable, std::move(handlers))) return true;
    // The refusal's result is on its way; the flag clears with it.
    engine::Log::Write(Tag, std::string("\"") + ad.Placement + "\" cannot show now");
    return false;
}
