#pragma once
// The advertising layer as the game sees it: the eight named placements, whether one may show
// now (the rules of AdsSettings and the provider's readiness), and showing it with exactly one
// answer. A rewarded placement with no video ready falls back to an interstitial under
// "no_rewarded_stitial" when the remote flag allows it. It lives on the main scene for the
// whole run; its frame update ticks the providers and polls the placements every real second.
//
// Results always arrive on the main thread, on a later turn than the call.
#include <functional>
#include <memory>
#include <string>

#include "ads/Ad.h"
#include "ads/AdsSettings.h"
#include "ads/AdStateHelper.h"
#include "ads/FullscreenAdProvider.h"
#include "ads/OneStringExtraDataProvider.h"
#include "engine/Event.h"
#include "engine/Node.h"

class IAdsService;
class AdBannerController;
class VideoAdShopService;
struct GamePart;

class AdsManager : public engine::Component {
public:
    // Placement names the game screen uses.
    static constexpr const char* RewardedHintGameScreen = "rewarded_hint_gamescreen";
    static constexpr const char* RewardedLevelComplete = "rewarded_level_complete";

    struct Units {
        std::string Banner, Interstitial, Rewarded;
    };
    using Post = std::function<void(std::function<void()>)>;
    // An ad record: its name and the placement.
    using Report = std::function<void(const std::string& name, const std::string& placement)>;

    AdsManager();
    ~AdsManager() override;

    // service may be null (nothing can show). post hands an action to the main thread's next
    // turn; null runs it on the engine's queue.
    void Setup(IAdsService* service, Units units, FullscreenAdProvider::Timing timing, Post post = {});
    // The rules; before this every placement answers false.
    void SetRemoteConfig(std::unique_ptr<AdsSettings> settings);
    AdsSettings* Settings() const { return _settings.get(); }
    void SetReport(Report report) { _report = std::move(report); }
    // Sends an ad record (the banner's shows and clicks go through here); an empty placement
    // sends the record without parameters.
    void ReportRecord(const std::string& name, const std::string& placement) {
        if (_report) _report(name, placement);
    }

    bool IsInitialized() const { return _providersBuilt; }
    // The placement's answer now (rules and readiness).
    bool CanShow(const std::string& placement);
    bool CanShow(const Advertisement& ad) { return CanShow(std::string(ad.Placement)); }
    // Shows a placement. success runs when an interstitial was displayed or a rewarded video
    // paid; failed when it could not show or ended without paying. Exactly one runs, once.
    // Answers whether showing started.
    bool Show(const std::string& placement, std::function<void()> success, std::function<void()> failed = {});
    bool IsShowing() const { return _showing; }
    int ShowCount() const { return _showCount; }

    void AddExtraData(const std::string& key, const std::string& value);
    // Remembers the player's id and gives it to the SDK.
    void SetUserId(const std::string& userId);
    const std::string& UserId() const { return _userId; }
    AdStateHelper& StateHelper() { return *_stateHelper; }
    AdBannerController* Banner() const { return _banner.get(); }
    FullscreenAdProvider* Provider(AdTypes type) const;
    // The shop's video coins (built with the run's coin balance and keyed storage).
    void SetVideoShop(std::unique_ptr<VideoAdShopService> shop);
    VideoAdShopService* VideoShop() const { return _videoShop.get(); }
    // Hides a wished banner after advertising was switched off by a purchase.
    void UpdateNoAds();

    // Raised just before the level-complete interstitial shows.
    engine::Event<> OnShowInterstitial;
    // A rewarded video paid (main thread).
    engine::Event<> FinishRewardVideo;

    void Update(const engine::FrameTime& time) override;

    // The running game's manager, or null.
    static AdsManager* Current();

private:
    bool RuleAllows(const Advertisement& ad);
    void BuildProviders();
    void PostAction(std::function<void()> action);
    bool ShowFullscreen(const Advertisement& ad, const Advertisement& asked, std::function<void()> success,
                        std::function<void()> failed);

    IAdsService* _service = nullptr;
    Units _units;
    FullscreenAdProvider::Timing _timing;
    Post _post;
    Report _report;
    std::unique_ptr<AdsSettings> _settings;
    std::unique_ptr<AdStateHelper> _stateHelper;
    std::unique_ptr<FullscreenAdProvider> _interstitial, _rewarded;
    std::unique_ptr<AdBannerController> _banner;
    std::unique_ptr<VideoAdShopService> _videoShop;
    OneStringExtraDataProvider _extraData;
    std::string _userId;
    bool _providersBuilt = false;
    bool _showing = false;
    int _showCount = 0;
    std::shared_ptr<int> _life = std::make_shared<int>(0);
};
