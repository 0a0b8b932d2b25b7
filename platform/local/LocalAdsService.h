#pragma once
// The desktop stand-in of the ad-mediation SDK. It initialises at once (or late, or never, when
// scripted so), loads ads according to its fill setting, and shows them as real cards over the
// game: a full-screen interstitial with a countdown and then a close button, a rewarded video
// card that pays only when watched to its end, and a banner strip along the bottom edge.
// Script settings (LocalPlatform routes "ads.*" here):
//   ads.fill fill|nofill|fail        loads of every format: an ad, no fill, a load failure
//   ads.rewarded available|none|service   rewarded loads fill / do not fill / follow ads.fill
//   ads.rewarded.result complete|fail     the scripted viewer watches to the end / closes early
//   ads.viewer person|watch|close    who closes a card: a person's tap, or the scripted viewer
//   ads.duration SECONDS             a card's countdown
//   ads.reward ontime|late|never     when a rewarded video's reward arrives (late: after the close)
//   ads.banner fill|nofill           whether a banner shows when asked
//   ads.crash on|off                 the provider stops answering anything (and comes back)
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <vector>
#include <string>

#include "platform/IAdsService.h"
#include "platform/local/LocalAdCard.h"
#include "platform/local/LocalDelivery.h"

namespace engine {
class Node;
}

class LocalAdsService final : public IAdsService {
public:
    enum class Fill { Fill, NoFill, Fail };
    enum class RewardTiming { OnTime, Late, Never };

    LocalAdsService();
    ~LocalAdsService() override;

    void Initialize(const std::string& sdkKey, std::function<void(bool success)> done) override;
    bool IsInitialized() const override { return _initialized; }

    void SetHasUserConsent(bool consent) override { _consent = consent; }
    bool HasUserConsent() const override { return _consent; }
    void SetDoNotSell(bool doNotSell) override { _doNotSell = doNotSell; }
    bool DoNotSell() const { return _doNotSell; }
    void SetUserId(const std::string& userId) override { _userId = userId; }
    const std::string& UserId() const { return _userId; }

    void SetLoadListener(std::function<void(const std::string& unitId, bool loaded)> listener) override;
    void LoadRewarded(const std::string& unitId) override { Load(unitId, true); }
    bool IsRewardedReady(const std::string& unitId) const override { return IsReady(unitId, true); }
    void ShowRewarded(const std::string& unitId, const std::string& placement, AdShowCallbacks callbacks) override;
    void LoadInterstitial(const std::string& unitId) override { Load(unitId, false); }
    bool IsInterstitialReady(const std::string& unitId) const override { return IsReady(unitId, false); }
    void ShowInterstitial(const std::string& unitId, const std::string& placement, AdShowCallbacks callbacks) override;
    void CreateBanner(const std::string& unitId, AdBannerPosition position) override;
    void SetBannerExtraParameter(const std::string& unitId, const std::string& key, const std::string& value) override;
    void DestroyBanner(const std::string& unitId) override;
    // The banner made now (None: none), how many were made in all, and its extra parameters.
    AdBannerPosition BannerPosition() const { return _bannerPosition; }
    int BannerCreations() const { return _bannerCreations; }
    std::string BannerExtraParameter(const std::string& key) const;
    void ShowBanner(const std::string& unitId) override;
    void HideBanner(const std::string& unitId) override;
    bool IsBannerShowing() const override { return _bannerShowing; }
    void SetBannerClickListener(std::function<void()> listener) override { _bannerClicked = std::move(listener); }

    // The outcome the next initialisation reports.
    void SetInitSucceeds(bool succeeds) { _initSucceeds = succeeds; }
    LocalDelivery& Delivery() { return _delivery; }
    int InitializeCalls() const { return _initCalls; }

    // Steering (the "ads.*" script settings); "" or an error text.
    std::string Set(const std::string& name, const std::string& value);
    static std::vector<std::string> SettingNames();

    void SetFill(Fill fill);
    void SetRewardedFill(std::optional<Fill> fill);
    void SetViewer(LocalAdCard::Viewer viewer) { _viewer = viewer; }
    void SetDuration(double seconds) { _duration = seconds; }
    void SetRewardTiming(RewardTiming timing) { _rewardTiming = timing; }
    void SetCrashed(bool crashed);
    // Loads asked for and shows started, per format, for tests.
    int LoadCalls(bool rewarded) const { return rewarded ? _loadsRewarded : _loadsInterstitial; }
    int ShowCalls() const { return _shows; }
    // The card on screen, or null.
    static LocalAdCard* OpenCard();

private:
    Fill FillOf(bool rewarded) const;
    void Load(const std::string& unitId, bool rewarded);
    bool IsReady(const std::string& unitId, bool rewarded) const;
    void Show(const std::string& unitId, const std::string& placement, AdShowCallbacks callbacks, bool rewarded);
    void Answer(const std::string& unitId, bool loaded);
    void DrawBanner(bool on);

    struct Unit {
        bool Rewarded = false;
        bool Loaded = false;
        bool Asked = false; // a load was asked for and did not fill
    };

    bool _initialized = false;
    bool _initSucceeds = true;
    bool _consent = false;
    bool _doNotSell = false;
    bool _bannerShowing = false;
    AdBannerPosition _bannerPosition = AdBannerPosition::None;
    std::function<void()> _bannerClicked;
    int _bannerCreations = 0;
    std::map<std::string, std::string> _bannerExtra;
    std::string _userId;
    bool _crashed = false;
    bool _bannerFills = true;
    int _initCalls = 0;
    int _loadsRewarded = 0, _loadsInterstitial = 0, _shows = 0;
    Fill _fill = Fill::NoFill;
    std::optional<Fill> _rewardedFill;
    LocalAdCard::Viewer _viewer = LocalAdCard::Viewer::Person;
    double _duration = 5;
    double _lateSeconds = 1;
    RewardTiming _rewardTiming = RewardTiming::OnTime;
    std::map<std::string, Unit> _units;
    std::mutex _listenerMutex;
    std::function<void(const std::string&, bool)> _listener;
    std::shared_ptr<int> _life = std::make_shared<int>(0);
    LocalDelivery _delivery;
};
