/*
 * Reports what is due at a start of the game and builds the routine for the play-time events.
 * StartUpCheck() compares the saved state with the current time, sends the records through the
 * manager and writes back what has been reported. TimeSpent() fixes its keys up front and leaves
 * the waiting to a coroutine.
 */
#include "analytics/AnalyticHelper.h"

#include <algorithm>

#include "analytics/AnalyticKeys.h"
#include "analytics/AnalyticManager.h"
#include "analytics/EventAnalyticResourceCoins.h"
#include "persistence/SaveManager.h"

std::vector<int> AnalyticHelper::RetentionDue(int index, int days) {
    std::vector<int> due;
    // The comparison is strict: with index 2 and 5 days the result is 3 and 4, while mark 5 waits
    // for day 6.
    for (int i = std::max(0, index); i < RetentionMarkCount && RetentionMarks[i] < days; ++i)
        due.push_back(RetentionMarks[i]);
    return due;
}

void AnalyticHelper::StartUpCheck() {
    IAnalyticsManager* analytics = _deps.Analytics;
    SaveManager* save = _deps.Save;
    if (!analytics || !save) return;
    // One clock reading serves both the installation date and the day count, so a new install
    // counts exactly 0 days and no mark is due.
    const DateTime now = _deps.Now ? _deps.Now() : save->Now();
    analytics->TrackEvent(AnalyticEventContainer(AnalyticKeys::OpenGame, AnalyticKeys::AppMetrica));
    if (save->FirstOne())
        analytics->TrackResource(
            EventAnalyticResourceCoins(false, AnalyticKeys::CoreGameplay, AnalyticKeys::StartMoney, _deps.MoneyStart));
    if (save->IsNewInstallOrReinstall()) {
        analytics->TrackEvent(AnalyticEventContainer(AnalyticKeys::NewInstall, AnalyticKeys::AllServices));
        analytics->TrackProfile(AnalyticEventPlayer(AnalyticKeys::UniqueIdPlayer, AnalyticKeys::AllServices,
                                                    save->PlayerUniqueGuid(), AnalyticEventPlayer::AttributeType::String));
        save->SetInstallationDate(now);
        // Cleared before the check below, so the device id goes out in this same start.
        save->SetIsSendDeviceId(false);
    }
    if (!save->IsSendDeviceId() && _deps.SendDeviceId) _deps.SendDeviceId();
    // A clock set back before the installation date would give a negative count; it is held at 0.
    const int64_t days = std::max<int64_t>(0, (now - save->InstallationDate()).Ticks / TimeSpan::TicksPerDay);
    const int index = save->CurrentRetentionIndex();
    const std::vector<int> due = RetentionDue(index, static_cast<int>(std::min<int64_t>(days, 1 << 30)));
    for (int mark : due) {
        AnalyticEventContainer record(AnalyticKeys::Retention, AnalyticKeys::AllServices);
        record.Add(AnalyticKeys::FieldDay, std::to_string(mark));
        analytics->TrackEvent(record);
    }
    // The index counts reported marks, not days: index 2 with two marks due becomes 4.
    if (!due.empty()) save->SetCurrentRetentionIndex(index + static_cast<int>(due.size()));
    analytics->TrackProfile(AnalyticEventPlayer(AnalyticKeys::DaysInGame, AnalyticKeys::AppMetrica, days,
                                                AnalyticEventPlayer::AttributeType::Number));
}

std::string AnalyticHelper::TimeSpentKey(float p) const {
    const int whole = static_cast<int>(p);
    // Integer division drops the remainder, so 90 seconds with divider 60 gives "time_spent_1". A
    // divider of 0 or less leaves the seconds undivided.
    const std::string value = std::to_string(divider > 0 ? whole / divider : whole);
    std::string key = timeSpentTemp;
    const size_t at = key.find("{0}");
    if (at != std::string::npos) key.replace(at, 3, value);
    return key;
}

namespace {
// The vectors are taken by value so that the coroutine frame owns them across the waits; later
// changes to the helper's settings do not reach a running routine.
engine::Routine SendTimeSpent(IAnalyticsManager* records, std::vector<float> waits, std::vector<std::string> keys) {
    for (size_t i = 0; i < waits.size(); ++i) {
        co_await engine::WaitSeconds(waits[i]);
        records->TrackEvent(AnalyticEventContainer(keys[i], AnalyticKeys::AllServices));
    }
}
} // namespace

engine::Routine AnalyticHelper::TimeSpent() const {
    std::vector<std::string> keys;
    for (float p : timeSpentPoints) keys.push_back(TimeSpentKey(p));
    return SendTimeSpent(_deps.Analytics, timeSpentPoints, std::move(keys));
}
