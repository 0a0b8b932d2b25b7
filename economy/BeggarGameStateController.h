#pragma once
// When the rate prompt may ask. The run keeps the moments of the latest solved levels (memory
// only: every run starts with none) and whether a level-complete interstitial has shown since
// the last of them; the preferences keep whether the player has rated (BeggarActivityDialog)
// and the moment before which the prompt waits (DateStartBeggar).
//
// The prompt may show when the player has not rated, DateStartBeggar has passed, the newest
// BeggarLevelCount solved levels all lie within BeggarDelayLevelCount hours of now (counted
// from the newest backwards, stopping at the first older one) and no interstitial has shown
// since the last solve.
//
// Clocks: the solved levels are timed on the run's steady clock, so a wall clock moved
// backwards or forwards cannot bunch them into the window. DateStartBeggar is a wall-clock
// moment (it outlives the run); one that lies more than BeggarHoursDelay hours ahead was set
// by a clock that ran ahead, and is brought back to now + BeggarHoursDelay, so it never locks
// the prompt out for longer than one delay from now.
#include <functional>
#include <vector>

#include "model/DateTime.h"

class SaveManager;

struct LevelStat {
    double LevelCompleteTime = 0; // seconds on the run's steady clock
};

struct BeggarRules {
    int LevelCount = 15;        // BeggarLevelCount
    int DelayLevelHours = 1;    // BeggarDelayLevelCount
    int HoursDelay = 4;         // BeggarHoursDelay
    int MailRate = 5;           // BeggarMailRate
    // Values a remote configuration could send that make no sense are taken as the defaults'
    // nearest sound values (at least one level, no negative hours).
    BeggarRules Sane() const;
};

class BeggarGameStateController {
public:
    struct Deps {
        SaveManager* Save = nullptr;
        std::function<BeggarRules()> Rules;
        std::function<DateTime()> Now;           // the wall clock
        std::function<double()> SteadySeconds;   // the run's steady clock
    };
    explicit BeggarGameStateController(Deps deps);

    void OnCompleteLevel();
    void OnShowInterstitial();
    bool CanShowBeggar();
    // The player answered (result true: rated) or closed the prompt.
    void OnCompleteShow(bool result);

    const std::vector<LevelStat>& LevelStats() const { return _levelStats; }
    bool IsAdShowed() const { return _isAdShowed; }
    DateTime LastShowTime() const { return _lastShowTime; }

    // Rule 3 on its own: the completions counted from the newest backwards while at most
    // windowHours old reach levelCount.
    static bool EnoughRecent(const std::vector<LevelStat>& stats, double now, int levelCount, double windowHours);

private:
    BeggarRules Rules() const;

    Deps _deps;
    std::vector<LevelStat> _levelStats;
    bool _isAdShowed = false;
    DateTime _lastShowTime{};
};
