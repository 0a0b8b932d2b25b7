#include "platform/local/LocalAdsService.h"

void LocalAdsService::Initialize(const std::string&, std::function<void(bool success)> done) {
    ++_initCalls;
    bool ok = _initSucceeds;
    if (!_delivery.Never) _initialized = true; // decided on the calling thread
    _delivery.Deliver([ok, done = std::move(done)] {
        if (done) done(ok);
    });
}

void LocalAdsService::ShowRewarded(const std::string&, const std::string&, AdShowCallbacks callbacks) {
    if (callbacks.Failed) callbacks.Failed("no fill");
}

void LocalAdsService::ShowInterstitial(const std::string&, const std::string&, AdShowCallbacks callbacks) {
    if (callbacks.Failed) callbacks.Failed("no fill");
}

void LocalAdsService::ShowBanner(const std::string&) { _bannerShowing = _initialized; }
void LocalAdsService::HideBanner(const std::string&) { _bannerShowing = false; }
