#pragma once
// What the hidden picture needs from the rest of the game that lives elsewhere: the ad layer,
// the promotional offer, the video-ad tap dialog, the level flow's button interlock, sounds,
// analytics and the games service. Every member has a default that answers as a refusal
// would (no ad, the dialog closed at once without a result, nothing reported), so every path
// runs before those parts are wired in.
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <string_view>

#include "model/GameModeController.h"
#include "picture/ImageClickInfo.h"

class Sound;

// One carried-out tap, as the picture-tap analytics event reports it.
struct PictureTapReport {
    std::string PackId;
    int LevelNumber = 0;
    bool IsEventPack = false;
    std::string FreeClicksLeft; // already counting this tap
    std::string Word;
    ImageClickInfo::Type ClickType = ImageClickInfo::Type::Free;
};

struct PictureServices {
    using Closed = std::function<void()>;

    // A rewarded advertisement can be shown at the extra-tap placement.
    std::function<bool()> CanShowRewardedClick = [] { return false; };
    // The promotional offer shown to a player short of coins; calls closed when it closes.
    std::function<void(Closed closed)> ShowPromoOffer = [](Closed closed) {
        if (closed) closed();
    };
    // The video-ad tap dialog ("not_money_info", "buy_money_show_video"): result true when the
    // player watched the video to its end, false when the dialog was closed or the ad failed.
    std::function<void(std::function<void(bool watched)> result)> ShowVideoTapDialog =
        [](std::function<void(bool)> result) {
            if (result) result(false);
        };
    // The level flow's button interlock: runs the action unless another guarded action is in
    // progress (then it answers false and the action is dropped), releasing it afterwards.
    std::function<bool(const std::function<void()>& action)> ButtonInterlock = [](const std::function<void()>& action) {
        action();
        return true;
    };
    // The level is in play (the level flow's activity flag).
    std::function<bool()> IsLevelActive = [] { return true; };
    // The level flow shows a mode tutorial outside the tutorial pack: taps are not reported.
    std::function<bool()> SuppressTapAnalytics = [] { return false; };
    // A mode introduction is on screen (its demonstration aims the puck instead of shooting).
    std::function<bool()> IsShowingTutorial = [] { return false; };

    // Sounds: a named cue ("CoinsFlytoField", "CoinsFinish", ...) and a mode's picture tap.
    std::function<void(std::string_view cue)> PlaySound = [](std::string_view) {};
    std::function<void(GameModeController::GameMode mode)> PlayPictureTap = [](GameModeController::GameMode) {};
    // A mode's looping picture sound, taken from the players' pool at volume 0 (the caller
    // raises it and gives it back with Sound::Delete); null when there is none.
    std::function<Sound*(GameModeController::GameMode mode)> TakeModeLoop;

    // Analytics.
    std::function<void(const PictureTapReport&)> ReportPictureTap = [](const PictureTapReport&) {};
    std::function<void(std::string_view place)> ReportNoRewardedVideo = [](std::string_view) {};
    std::function<void(std::string_view source, std::string_view item, int amount)> ReportCoinsSpent =
        [](std::string_view, std::string_view, int) {};
    std::function<void(std::string_view source, std::string_view item, int amount)> ReportCoinsEarned =
        [](std::string_view, std::string_view, int) {};
    std::function<void(std::string_view dialog)> ReportOfferDialog = [](std::string_view) {};
    // Keeps the cover on disk while a level is played, so a crash loses at most the last
    // moment of play: called for the open pack with a producer of the state bytes (safe to run
    // on a worker thread), after taps once their drawing is done, at most once a second. By
    // default the cover is only saved when the level flow leaves the level or pauses.
    std::function<void(const std::string& packId, std::function<std::string()> stateBytes)> SaveCoverInBackground;

    // A uniform draw in [0, 1): the game's shared generator once the level flow wires it (the
    // robots' headings and turns draw from it); a generator of its own until then.
    std::function<double()> UnitRandom = [generator = std::make_shared<std::mt19937>(std::random_device{}())] {
        return std::uniform_real_distribution<double>(0.0, 1.0)(*generator);
    };

    // Games service: the level was solved without tapping the picture.
    std::function<void()> ReportSolvedWithoutTaps = [] {};
};
