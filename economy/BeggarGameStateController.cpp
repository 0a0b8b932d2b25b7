/*
 * Gathers solved levels and shown interstitials in memory and weighs them against the saved answer
 * and waiting moment when asked whether the prompt may appear. Rules are fetched again and clamped
 * at each use, so a changed value counts from the next call. An answer or a close writes the next
 * waiting moment, which the following check reads back.
 */
#include "economy/BeggarGameStateController.h"

#include <algorithm>

#include "persistence/SaveManager.h"

BeggarRules BeggarRules::Sane() const {
    BeggarRules r = *this;
    // With zero levels required, EnoughRecent would hold for an empty history, and a negative
    // count would turn into a huge size when OnCompleteLevel casts it.
    r.LevelCount = std::max(1, r.LevelCount);
    r.DelayLevelHours = std::max(0, r.DelayLevelHours);
    r.HoursDelay = std::max(0, r.HoursDelay);
    return r;
}

BeggarGameStateController::BeggarGameStateController(Deps deps) : _deps(std::move(deps)) {}

BeggarRules BeggarGameStateController::Rules() const { return (_deps.Rules ? _deps.Rules() : BeggarRules{}).Sane(); }

void BeggarGameStateController::OnCompleteLevel() {
    _isAdShowed = false;
    _levelStats.push_back({_deps.SteadySeconds ? _deps.SteadySeconds() : 0.0});
    // EnoughRecent needs no more than LevelCount entries, so older ones go: with 15, the sixteenth
    // completion drops the first.
    const size_t keep = static_cast<size_t>(Rules().LevelCount);
    if (_levelStats.size() > keep)
        _levelStats.erase(_levelStats.begin(), _levelStats.begin() + static_cast<long>(_levelStats.size() - keep));
}

void BeggarGameStateController::OnShowInterstitial() { _isAdShowed = true; }

bool BeggarGameStateController::EnoughRecent(const std::vector<LevelStat>& stats, double now, int levelCount,
                                             double windowHours) {
    const double window = windowHours * 3600.0;
    int recent = 0;
    for (auto it = stats.rbegin(); it != stats.rend(); ++it) {
        // An entry exactly as old as the window still counts: for one hour, 3600 seconds passes
        // and 3601 ends the count.
        if (now - it->LevelCompleteTime > window) break;
        ++recent;
    }
    return recent >= levelCount;
}

bool BeggarGameStateController::CanShowBeggar() {
    SaveManager* save = _deps.Save;
    if (!save || !save->BeggarActivityDialog()) return false;
    const BeggarRules rules = Rules();
    const DateTime now = _deps.Now ? _deps.Now() : DateTime{};
    DateTime start = save->DateStartBeggar();
    const DateTime latest = now + TimeSpan::FromHours(rules.HoursDelay);
    if (start > latest) {
        start = latest;
        // Saved, because a limit worked out afresh on each call would slide forward with the
        // clock.
        save->SetDateStartBeggar(start);
    }
    if (!(start < now)) return false;
    const double steady = _deps.SteadySeconds ? _deps.SteadySeconds() : 0.0;
    if (!EnoughRecent(_levelStats, steady, rules.LevelCount, rules.DelayLevelHours)) return false;
    return !_isAdShowed;
}

void BeggarGameStateController::OnCompleteShow(bool result) {
    SaveManager* save = _deps.Save;
    if (!save) return;
    if (result) save->SetBeggarActivityDialog(false);
    const DateTime now = _deps.Now ? _deps.Now() : DateTime{};
    _lastShowTime = now;
    save->SetDateStartBeggar(now + TimeSpan::FromHours(Rules().HoursDelay));
}
