#pragma once
// The analytics pipeline of the running game: the AppMetrica and Firebase handlers over
// their services, wrapped in the manager every part of the game reports through
// (Analytics().TrackEvent / TrackProfile / TrackResource, always queued). AttachToFrameLoop
// makes the manager send once at the end of every frame, so each active service gets at
// most one record per frame, oldest first.
#include <functional>
#include <memory>
#include <string>

#include "analytics/AnalyticManager.h"
#include "engine/Event.h"

class IAnalyticsService;
class SaveManager;

class AnalyticsController {
public:
    // metrica and firebase must outlive the controller.
    AnalyticsController(IAnalyticsService& metrica, IAnalyticsService& firebase);
    AnalyticsController(const AnalyticsController&) = delete;
    AnalyticsController& operator=(const AnalyticsController&) = delete;

    IAnalyticsManager& Analytics() { return _manager; }

    // Calls Analytics().MoveNext() on every raise of onEndOfFrame (the runtime's end of frame).
    void AttachToFrameLoop(engine::Event<>& onEndOfFrame);
    // The Firebase handler sends only while this answers true as well (the Firebase SDK's
    // dependency check, which the remote configuration's wrapper runs).
    void SetFirebaseGate(std::function<bool()> gate);
    void DetachFromFrameLoop() { _pump.Reset(); }

    // Appends the logging handler (once): from then on every record is also logged. The
    // remote debug switch turns it on.
    void EnableLogging();

    // Reports the AppMetrica device id as the profile attribute "am_device_id" (text, both
    // services) and sets IsSendDeviceId; does nothing while the id is empty, and reports an id
    // already reported in this run only by setting the flag.
    void SendDeviceId(SaveManager& saveManager);

private:
    IAnalyticsService& _metrica;
    AnalyticManager _manager;
    engine::Subscription _pump;
    bool _logging = false;
    std::string _sentDeviceId; // the id reported in this run
};
