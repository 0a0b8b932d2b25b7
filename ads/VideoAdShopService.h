#pragma once
// Coins for watching a rewarded video in the shop: a fixed reward, doubled on the first video
// of each cycle, a short pause between videos and a long cooldown once the cycle's quota is
// used. The state is written as soon as it changes, so a kill cannot replay a doubled reward.
#include <functional>
#include <memory>
#include <string>

#include "ads/VideoAdShopState.h"
#include "ui/IVideoCoinShop.h"

class AdsManager;
class GameClock;
class MoneyManager;
class SaveStateStorage;
struct VideoAdConfig;

struct VideoAdResult {
    int RewardValue = 0;
};

class VideoAdShopService : public IVideoCoinShop {
public:
    struct Reports {
        std::function<void(const std::string& place)> NoRewardedVideo;
        std::function<void(int coins)> EarnCoins; // the earn_coins record and its resource record
    };

    VideoAdShopService(AdsManager& ads, SaveStateStorage& storage, std::shared_ptr<VideoAdConfig> config,
                       MoneyManager& money, const GameClock& clock, Reports reports = {});

    bool IsAvailable() const override;
    DateTime GetCooldownTime() const { return _state->CooldownTime; }
    int GetRewardValue() const;
    bool IsDoubleReward() const;
    // Shows the shop's video; complete runs once after a paid view. Answers whether it started.
    bool ShowVideoAdShop(std::function<void(VideoAdResult)> complete);
    // The shop as the buy-coins dialog's video row sees it.
    bool CanOffer() const override;
    int RewardValue() const override { return GetRewardValue() * (IsDoubleReward() ? 2 : 1); }
    DateTime CooldownTime() const override { return GetCooldownTime(); }
    bool Show(std::function<void(int coins)> paid) override {
        return ShowVideoAdShop([paid = std::move(paid)](VideoAdResult result) {
            if (paid) paid(result.RewardValue);
        });
    }
    // The counters of a paid view (the show's success runs this).
    VideoAdResult OnRewarded();
    const VideoAdShopState& State() const { return *_state; }

private:
    AdsManager& _ads;
    SaveStateStorage& _storage;
    std::shared_ptr<VideoAdConfig> _config;
    MoneyManager& _money;
    const GameClock& _clock;
    Reports _reports;
    std::shared_ptr<VideoAdShopState> _state;
    std::shared_ptr<int> _life = std::make_shared<int>(0);
};
