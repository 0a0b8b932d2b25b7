#pragma once
// Counts active play time for the games service's three play-time achievements. Every
// AddSecond seconds of game time (which stands still while the app is in the background) the
// stored count grows by AddSecond; a mark of SecondsAchiev that the count reaches or steps
// over unlocks its achievement. The count is stored when the app goes to the background and
// on quit. At start, and after every sign-in, the marks already reached are reported again
// (a report made while signed out is lost, and unlocking twice is harmless).
#include <array>

#include "engine/Event.h"
#include "engine/Node.h"
#include "ui/GamePart.h"
#include "ui/IInitialized.h"

class ManagerSingletons;
class PlayServiceController;

class CountTimeActiveGame : public engine::Component, public IInitialized {
public:
    // Built beside the games-service controller (after its part).
    static GamePart Part();

    std::array<int, 3> SecondsAchiev = {300, 1800, 3600};
    int AddSecond = 10;

    ::ManagerSingletons* ManagerSingletons = nullptr;
    PlayServiceController* PlayService = nullptr;

    void Initialized() override;
    void Update(const engine::FrameTime& time) override;
    int Count() const { return _countSeconds; }
    void Store() const;

private:
    void ReportReached(int from, int to) const;

    int _countSeconds = 0;
    double _sinceStep = 0;
    bool _started = false;
    engine::Subscriptions _subscriptions;
};
