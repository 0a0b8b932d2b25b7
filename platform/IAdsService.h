#pragma once
// The ad-mediation SDK: initialisation, the consent flags it is given, and the three formats
// (rewarded, interstitial, banner). Callbacks may arrive on any thread.
#include <functional>
#include <string>

// Where the SDK puts a banner on the screen.
enum class AdBannerPosition {
    None = -1,
    TopLeft = 0,
    TopCenter = 1,
    TopRight = 2,
    Centered = 3,
    CenterLeft = 4,
    CenterRight = 5,
    BottomLeft = 6,
    BottomCenter = 7,
    BottomRight = 8
};

struct AdShowCallbacks {
    std::function<void()> Shown;                 // the ad is on screen
    std::function<void(bool rewarded)> Closed;   // the player closed it; rewarded: the reward came first
    std::function<void(const std::string& error)> Failed;
    std::function<void()> Clicked;
    // A rewarded video's reward. It may come after Closed (a late reward), or never.
    std::function<void()> Rewarded;
    // Custom data sent with the show ("k:v;k:v").
    std::string CustomData;
};

class IAdsService {
public:
    virtual ~IAdsService() = default;
    // Starts the SDK; done runs once, whatever the outcome (success tells which).
    virtual void Initialize(const std::string& sdkKey, std::function<void(bool success)> done) = 0;
    virtual bool IsInitialized() const = 0;

    virtual void SetHasUserConsent(bool consent) = 0;
    virtual bool HasUserConsent() const = 0;
    virtual void SetDoNotSell(bool doNotSell) = 0;
    // The player's id, sent with the SDK's records.
    virtual void SetUserId(const std::string& userId) = 0;

    // Where load outcomes go: the unit and whether an ad of it is loaded now. A load that never
    // answers is possible (the caller keeps its own time-out).
    virtual void SetLoadListener(std::function<void(const std::string& unitId, bool loaded)> listener) = 0;

    // Loading; ready tells whether an ad of the unit can be shown now.
    virtual void LoadRewarded(const std::string& unitId) = 0;
    virtual bool IsRewardedReady(const std::string& unitId) const = 0;
    virtual void ShowRewarded(const std::string& unitId, const std::string& placement, AdShowCallbacks callbacks) = 0;
    virtual void LoadInterstitial(const std::string& unitId) = 0;
    virtual bool IsInterstitialReady(const std::string& unitId) const = 0;
    virtual void ShowInterstitial(const std::string& unitId, const std::string& placement,
                                  AdShowCallbacks callbacks) = 0;
    // A banner is made at a position (hidden), shown and hidden there, and destroyed; moving it
    // means destroying it and making it again.
    virtual void CreateBanner(const std::string& unitId, AdBannerPosition position) = 0;
    virtual void SetBannerExtraParameter(const std::string& unitId, const std::string& key, const std::string& value) = 0;
    virtual void DestroyBanner(const std::string& unitId) = 0;
    virtual void ShowBanner(const std::string& unitId) = 0;
    virtual void HideBanner(const std::string& unitId) = 0;
    virtual bool IsBannerShowing() const = 0;
    // Hears every tap on the banner (the advertiser's link opened); may come on any thread.
    virtual void SetBannerClickListener(std::function<void()> listener) { (void)listener; }
    // The banner's height in density-independent units (the adaptive height for the screen).
    virtual float BannerHeightDp() const { return 50.f; }
};
