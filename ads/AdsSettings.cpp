/*
 * Applies the game's rules on when an ad may appear, without knowing whether one is loaded.
 * Refresh turns the remote text into delays in seconds, CanShow weighs them against the times held
 * by the save, and OnShown writes those times when an ad is displayed. The cooldown moments
 * therefore live in the save and not in this object.
 */
#include "ads/AdsSettings.h"

#include <stdexcept>

#include "engine/Json.h"
#include "engine/Log.h"
#include "persistence/GameClock.h"
#include "persistence/SaveManager.h"

namespace {
constexpr const char* Tag = "Ads";

// Gives the fallback for a missing section or key, a null, a non-number, a negative or more than
// 365 days (31536000 seconds, itself accepted). Fractions are cut: 90.7 becomes 90.
int Seconds(const engine::Json& section, const char* key, int fallback) {
    if (!section.is_object()) return fallback;
    auto it = section.find(key);
    if (it == section.end() || it->is_null()) return fallback;
    if (!it->is_number()) return fallback;
    const double v = it->get<double>();
    if (v < 0 || v > 365.0 * 24 * 3600) return fallback;
    return static_cast<int>(v);
}
} // namespace

AdsSettings::AdsSettings(SaveManager& save, const GameClock& clock, Sources sources)
    : _save(save), _clock(clock), _sources(std::move(sources)) {
    Refresh();
}

bool AdsSettings::Refresh() {
    // The flag is taken over even when the text below is refused.
    if (_sources.NoRewardedStitial) _enabledInterAsRewarded = _sources.NoRewardedStitial();
    const std::string text = _sources.AdConfig ? _sources.AdConfig() : std::string();
    // With exceptions turned off, broken or empty text gives a discarded value, which is not an
    // object.
    engine::Json json = engine::Json::parse(text, nullptr, false);
    if (!json.is_object()) {
        engine::Log::Write(Tag, "ad settings are not a JSON object; keeping the values in force");
        return false;
    }
    const engine::Json none;
    const engine::Json& banner = json.contains("banner") ? json["banner"] : none;
    const engine::Json& inter = json.contains("interstitial") ? json["interstitial"] : none;
    // A key missing from a valid object goes back to the default given here, not to the value in
    // force before.
    _bannerStartDelay = Seconds(banner, "install_delay", 0);
    _interstitialStartDelay = Seconds(inter, "install_delay", 180);
    _interCooldownAfterInter = Seconds(inter, "cooldown_between_interstitial", 60);
    _interCooldownAfterRewarded = Seconds(inter, "cooldown_after_rewarded", 60);
    return true;
}

bool AdsSettings::Elapsed(const DateTime& since, int seconds) const {
    const DateTime now = _clock.Now();
    // MinValue stands for a moment that has not happened yet, so there is nothing to wait for.
    if (since == DateTime::MinValue()) return true;
    return (now - since).Ticks >= TimeSpan::FromSeconds(seconds).Ticks;
}

bool AdsSettings::InterstitialTimingAllows() {
    // The start delay counts only while FirstOne is true. With 180 seconds and an app start at
    // 12:00:00, it is over at exactly 12:03:00; both cooldowns must have passed as well.
    const bool startOver = !_save.FirstOne() || Elapsed(_save.AppStartTime(), _interstitialStartDelay);
    return startOver && Elapsed(_save.LastInterTime(), _interCooldownAfterInter) &&
           Elapsed(_save.LastRewardedTime(), _interCooldownAfterRewarded);
}

bool AdsSettings::CanShow(const Advertisement& ad) {
    const bool substitute = std::string_view(ad.Placement) == Ad::NoRewardedStitial.Placement;
    if (substitute && !_enabledInterAsRewarded) return false;
    bool allowed = false;
    switch (ad.Type) {
    case AdTypes::Banner:
        allowed = !_save.NoAds() && (!_save.FirstOne() || Elapsed(_save.AppStartTime(), _bannerStartDelay)) &&
                  DebugEnabledBanner;
        break;
    case AdTypes::Rewarded: allowed = _save.IsActiveRewarded(); break;
    case AdTypes::Interstitial:
        // The substitute skips the purchased no-ads state and all the timing, but not the debug
        // switch.
        allowed = (substitute || (!_save.NoAds() && InterstitialTimingAllows())) && DebugEnabledInterstitial;
        break;
    default: throw std::out_of_range("no ad rule for this format");
    }
    return allowed && Reachable();
}

void AdsSettings::OnShown(const Advertisement& ad) {
    const DateTime now = _clock.Now();
    // The substitute counts as a rewarded video, so it starts the cooldown after rewarded and not
    // the one between interstitials.
    if (ad.Type == AdTypes::Rewarded || std::string_view(ad.Placement) == Ad::NoRewardedStitial.Placement)
        _save.SetLastRewardedTime(now);
    else if (ad.Type == AdTypes::Interstitial)
        _save.SetLastInterTime(now);
}
