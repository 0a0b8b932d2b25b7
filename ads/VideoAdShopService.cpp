/*
 * Pays coins for shop videos and keeps the watch cycle in a stored state. A paid show runs
 * OnRewarded, which advances the counter, sets the next cooldown, saves and adds the coins; then
 * the caller's callback gets the amount.
 */
#include "ads/VideoAdShopService.h"

#include "ads/AdsManager.h"
#include "model/VideoAdConfig.h"
#include "persistence/GameClock.h"
#include "persistence/MoneyManager.h"
#include "persistence/SaveStateStorage.h"

VideoAdShopService::VideoAdShopService(AdsManager& ads, SaveStateStorage& storage, std::shared_ptr<VideoAdConfig> config,
                                       MoneyManager& money, const GameClock& clock, Reports reports)
    : _ads(ads), _storage(storage), _config(config ? std::move(config) : std::make_shared<VideoAdConfig>()),
      _money(money), _clock(clock), _reports(std::move(reports)) {
    _state = _storage.GetVideoAdState<VideoAdShopState>([] { return std::make_shared<VideoAdShopState>(); });
}

bool VideoAdShopService::IsAvailable() const { return _clock.Now() >= _state->CooldownTime; }

// True throughout a cooldown even without a loaded ad; after it, a video must be ready.
bool VideoAdShopService::CanOffer() const { return !IsAvailable() || _ads.CanShow(Ad::RewardedMoneyShopScreen); }

int VideoAdShopService::GetRewardValue() const { return _config->VideoAdShopReward; }

bool VideoAdShopService::IsDoubleReward() const {
    // A full quota counts as a new cycle's first view, because OnRewarded wraps the counter to 0
    // before counting.
    return _state->WatchCount == 0 || _state->WatchCount >= _config->MaxWatchCount;
}

bool VideoAdShopService::ShowVideoAdShop(std::function<void(VideoAdResult)> complete) {
    if (!_ads.CanShow(Ad::RewardedMoneyShopScreen)) {
        if (_reports.NoRewardedVideo) _reports.NoRewardedVideo("shop");
        return false;
    }
    std::weak_ptr<int> life = _life;
    return _ads.Show(Ad::RewardedMoneyShopScreen.Placement, [this, life, complete = std::move(complete)] {
        if (life.expired()) return;
        VideoAdResult result = OnRewarded();
        if (complete) complete(result);
    });
}

VideoAdResult VideoAdShopService::OnRewarded() {
    const VideoAdConfig& c = *_config;
    VideoAdShopState& s = *_state;
    const int base = c.VideoAdShopReward;
    // Read before the counter moves: after the increment a first view would stand at 1 and lose
    // its doubling.
    const bool doubled = IsDoubleReward();
    if (s.WatchCount >= c.MaxWatchCount) s.WatchCount = 0;
    ++s.WatchCount;
    const DateTime now = _clock.Now();
    const TimeSpan pause = TimeSpan::FromSeconds(c.CooldownWatchSeconds);
    if (s.WatchCount == 1) s.CompleteCooldownTime = now + TimeSpan::FromHours(c.CooldownTotalHours);
    // The cycle's time has run out, so the counter returns to 0 and the next view opens a new,
    // doubled cycle.
    if (now >= s.CompleteCooldownTime) {
        s.CooldownTime = now + pause;
        s.WatchCount = 0;
    } else if (s.WatchCount >= c.MaxWatchCount && (s.CompleteCooldownTime - now).Ticks >= pause.Ticks) {
        // The long wait applies only if it is at least as long as the pause. With a 60-second
        // pause and 10 seconds left in the cycle, the last branch still makes the player wait 60.
        s.CooldownTime = s.CompleteCooldownTime;
    } else {
        s.CooldownTime = now + pause;
    }
    _storage.Save(); // at once: a kill must not replay a doubled reward
    const int granted = doubled ? base * 2 : base;
    _money.SetMoney(static_cast<int64_t>(_money.Money()) + granted);
    if (_reports.EarnCoins) _reports.EarnCoins(granted);
    return VideoAdResult{granted};
}
