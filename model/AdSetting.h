#pragma once
// Built-in advertising settings.

struct AdSetting {
    // Seconds between a rewarded video's end and its reward being handed out.
    float delayVideoAdReward = 1.0f;
    // Built-in value of the remote switch "offer an interstitial when no rewarded ad is ready".
    bool noRewardedStitial = true;
};
