#pragma once
// Whether a placement may show by the game's rules: the switches, the first-run delays, the
// cooldowns between interstitials and after a rewarded video, the purchased no-ads state and
// the connection. The delays come from the ad-settings value (a JSON object; anything else is
// refused and logged, and the values in force stay).
#include <functional>
#include <string>

#include "ads/Ad.h"

class GameClock;
class SaveManager;

class AdsSettings {
public:
    struct Sources {
        std::function<std::string()> AdConfig;      // the ad-settings text
        std::function<bool()> NoRewardedStitial;    // the substitute flag
        std::function<bool()> Reachable = [] { return true; };
    };

    AdsSettings(SaveManager& save, const GameClock& clock, Sources sources);

    // Reads the ad-settings text and the substitute flag again; false when the text was refused.
    bool Refresh();
    bool CanShow(const Advertisement& ad);
    // A show was displayed: stores the moment that starts its cooldown.
    void OnShown(const Advertisement& ad);

    int BannerStartDelay() const { return _bannerStartDelay; }
    int InterstitialStartDelay() const { return _interstitialStartDelay; }
    int InterCooldownAfterInter() const { return _interCooldownAfterInter; }
    int InterCooldownAfterRewarded() const { return _interCooldownAfterRewarded; }
    bool EnabledInterAsRewarded() const { return _enabledInterAsRewarded; }
    // The device reports internet reachability.
    bool Reachable() const { return !_sources.Reachable || _sources.Reachable(); }

    bool DebugEnabledInterstitial = true;
    bool DebugEnabledBanner = true;

private:
    bool Elapsed(const class DateTime& since, int seconds) const;
    bool InterstitialTimingAllows();

    SaveManager& _save;
    const GameClock& _clock;
    Sources _sources;
    int _bannerStartDelay = 0;
    int _interstitialStartDelay = 180;
    int _interCooldownAfterInter = 60;
    int _interCooldownAfterRewarded = 60;
    bool _enabledInterAsRewarded = true;
};
