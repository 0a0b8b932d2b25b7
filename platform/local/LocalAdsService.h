#pragma once
// The desktop stand-in of the ad-mediation SDK, for now: it initialises at once (or late, or
// never, when scripted so) and has no ad to show; a show reports "no fill". The banner only
// keeps its shown flag.
#include <set>
#include <string>

#include "platform/IAdsService.h"
#include "platform/local/LocalDelivery.h"

class LocalAdsService final : public IAdsService {
public:
    void Initialize(const std::string& sdkKey, std::function<void(bool success)> done) override;
    bool IsInitialized() const override { return _initialized; }

    void SetHasUserConsent(bool consent) override { _consent = consent; }
    bool HasUserConsent() const override { return _consent; }
    void SetDoNotSell(bool doNotSell) override { _doNotSell = doNotSell; }
    bool DoNotSell() const { return _doNotSell; }

    void LoadRewarded(const std::string&) override {}
    bool IsRewardedReady(const std::string&) const override { return false; }
    void ShowRewarded(const std::string& unitId, const std::string& placement, AdShowCallbacks callbacks) override;
    void LoadInterstitial(const std::string&) override {}
    bool IsInterstitialReady(const std::string&) const override { return false; }
    void ShowInterstitial(const std::string& unitId, const std::string& placement, AdShowCallbacks callbacks) override;
    void ShowBanner(const std::string& unitId) override;
    void HideBanner(const std::string& unitId) override;
    bool IsBannerShowing() const override { return _bannerShowing; }

    // The outcome the next initialisation reports.
    void SetInitSucceeds(bool succeeds) { _initSucceeds = succeeds; }
    LocalDelivery& Delivery() { return _delivery; }
    int InitializeCalls() const { return _initCalls; }

private:
    bool _initialized = false;
    bool _initSucceeds = true;
    bool _consent = false;
    bool _doNotSell = false;
    bool _bannerShowing = false;
    int _initCalls = 0;
    LocalDelivery _delivery;
};
