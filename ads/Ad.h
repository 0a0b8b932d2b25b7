/*
 * Holds the fixed table of ad placements as compile-time constants, each pairing a text name with
 * the format that decides how it is shown. Lookups by name go through Find, and code that keeps
 * state per placement can use the placement's index in AllAdverts as its slot.
 */
#pragma once
// The game's named ad placements and the format each belongs to.
#include <array>
#include <string>

#include "ads/AdTypes.h"

struct Advertisement {
    const char* Placement;
    AdTypes Type;
};

struct Ad {
    static constexpr Advertisement BannerGameScreen{"banner_game_screen", AdTypes::Banner};
    static constexpr Advertisement CompleteLevelGameScreen{"fullscreen_complete_level", AdTypes::Interstitial};
    static constexpr Advertisement LoadPackMenuScreen{"fullscreen_load_pack", AdTypes::Interstitial};
    static constexpr Advertisement RewardedHintGameScreen{"rewarded_hint_gamescreen", AdTypes::Rewarded};
    static constexpr Advertisement RewardedClickGameScreen{"rewarded_offer_extra_action", AdTypes::Rewarded};
    static constexpr Advertisement RewardedMoneyShopScreen{"rewarded_shop", AdTypes::Rewarded};
    static constexpr Advertisement RewardedLevelComplete{"rewarded_level_complete", AdTypes::Rewarded};
    static constexpr Advertisement NoRewardedStitial{"no_rewarded_stitial", AdTypes::Interstitial};

    // The eight placements in their fixed order.
    static constexpr std::array<Advertisement, 8> AllAdverts{
        BannerGameScreen,       CompleteLevelGameScreen, LoadPackMenuScreen,    RewardedHintGameScreen,
        RewardedClickGameScreen, RewardedMoneyShopScreen, RewardedLevelComplete, NoRewardedStitial};
    static constexpr std::array<AdTypes, 2> AllTypes{AdTypes::Interstitial, AdTypes::Rewarded};

    // The placement of this name, or null.
    static const Advertisement* Find(const std::string& placement) {
        // Names are compared as text. The result points into AllAdverts, which lives for the whole
        // run, so it may be kept; it is not the address of the named constant, so compare
        // placements by name.
        for (const Advertisement& a : AllAdverts)
            if (placement == a.Placement) return &a;
        return nullptr;
    }
};
