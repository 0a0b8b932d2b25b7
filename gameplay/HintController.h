#pragma once
// Hints: one right letter goes into the answer row and is locked there. A coin hint costs
// Setting::priceUseAHint coins (free in the tutorial pack); the video hint and the stuck
// dialog's hints come through UseAHintHandler without payment. The answer row picks the slot
// under the hint mode of the remote values, the letter grid the tile that moves.
//
// Part() is the game part of the hints and of the game screen's small pieces around the
// level flow: the bottom buttons (coin hint, video hint, shuffle, ask friends), the stuck
// dialog's scheduling, the praise banner, the continue button's bonus form with its skip
// button, the rate-prompt relay and the advertising seam.
#include <functional>
#include <memory>
#include <string>

#include "engine/Event.h"
#include "engine/Node.h"
#include "ui/GamePart.h"

class AdsManager;
class GameController;
class ManagerSingletons;

class HintController : public engine::Component {
public:
    enum class HintMode { Consistently = 0, RandomFromFirst = 1, RandomFromSecond = 2 };

    static GamePart Part();

    HintController();
    ~HintController() override;

    // Scene-wired.
    GameController* gameController = nullptr;
    ManagerSingletons* managerSingletons = nullptr;

    // Takes the services and follows the hint mode of the remote values.
    void Init();
    // A coin hint: from the game screen (false) or from the stuck dialog (true).
    void UseHintCoin(bool isNoSound);
    // The stuck dialog's coin hint: no purchase sound for this one hint.
    void UseHintCoinNoSound();
    // Applies one hint without payment. Returns whether a tile moves into the row.
    bool UseAHintHandler(bool durationMoment, bool sound);
    void ResetUseHint();

    bool IsClickHint = false;
    bool IsUseHint = false;
    engine::Event<> OnUseGameHint;
    engine::Event<> OnInitGameHint;

    HintMode CurrentHintMode() const { return _currentHintMode; }
    void SetHintMode(HintMode mode) { _currentHintMode = mode; }
    // Opens the coin offer when the coins do not cover a hint (the promotions take it over;
    // until then the coin store).
    std::function<void()> ShowOffer;
    // The seam to the advertising layer (owned here for the game screen).
    // The run's ads manager (one that shows nothing when the game has none).
    AdsManager& Ads();
    void SetAds(AdsManager* ads) { _ads = ads; }
    // "stuckDialog" or the game place map of the level in hand, for coin records.
    std::string PlaceName(bool fromStuckDialog) const;

private:
    void TrackClick(bool isNoSound, bool enoughCoins);
    void TrackSpent(bool isNoSound, int price);

    bool _soundHint = true;
    HintMode _currentHintMode = HintMode::Consistently;
    AdsManager* _ads = nullptr;
    std::unique_ptr<AdsManager> _noAds;
    engine::Subscriptions _subscriptions;
};
