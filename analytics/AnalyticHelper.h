#pragma once
// The start-up records, once per run: "open_game"; in the first run the start money's coin
// movement; at the first start of each app version "new_install" and the player's id (and
// the installation date starts afresh, the device id is reported again); the retention marks
// not yet reported whose number of days has passed since the installation date (each once, in
// order, several in one start if need be); and "days_in_game".
//
// Time spent: a routine waits each of timeSpentPoints in turn (the waits add up) and after each
// sends the event named timeSpentTemp with {0} replaced by the wait's whole seconds divided by
// divider, with no parameters, to both services.
#include <functional>
#include <string>
#include <vector>

#include "engine/Routine.h"
#include "model/DateTime.h"

class IAnalyticsManager;
class SaveManager;

class AnalyticHelper {
public:
    static constexpr int RetentionMarks[] = {1, 2, 3, 4, 5, 6, 7, 14, 28};
    static constexpr int RetentionMarkCount = 9;

    struct Deps {
        IAnalyticsManager* Analytics = nullptr;
        SaveManager* Save = nullptr;
        std::function<DateTime()> Now;
        int MoneyStart = 0;
        std::function<void()> SendDeviceId; // reports the device id (and marks it reported)
    };
    explicit AnalyticHelper(Deps deps) : _deps(std::move(deps)) {}

    void StartUpCheck();

    // The time-spent settings (scene values).
    std::vector<float> timeSpentPoints{60, 240, 600, 1800};
    int divider = 60;
    std::string timeSpentTemp = "time_spent_{0}";
    // The key sent after a wait of p seconds.
    std::string TimeSpentKey(float p) const;
    // The routine; records must outlive it (start it on a node that lives for the run).
    engine::Routine TimeSpent() const;

    // The marks to report at a start after `days` whole days, with the stored index; the
    // index moves on by their number.
    static std::vector<int> RetentionDue(int index, int days);

private:
    Deps _deps;
};
