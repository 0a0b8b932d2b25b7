#pragma once
// Synchronises the remote values once the remote-configuration service is ready: registers
// the value map as the service's defaults, waits until the analytics device id has been
// reported (at most MaxWaitTime real seconds), fetches, and hands the activated values to
// RemoteConfig, whose first application in a run stores them and raises OnConfigUpdated.
// A failed fetch changes nothing; every move to the background fetches again (those later
// results change the values in force but raise no second event).
#include <memory>

#include "engine/Event.h"
#include "engine/RoutineScheduler.h"

class FirebaseService;
class RemoteConfig;
class SaveManager;

class FirebaseRemoteConfigController {
public:
    static constexpr double MaxWaitTime = 5.0;

    // Starts by itself. saveManager may be null (then the device id is not waited for);
    // onPause, when given, is the runtime's background event. Everything passed must outlive
    // this object. maxWaitSeconds is the deployment's service wait (MaxWaitTime by default).
    FirebaseRemoteConfigController(FirebaseService& service, RemoteConfig& remoteConfig, SaveManager* saveManager,
                                   engine::RoutineScheduler& scheduler, double maxWaitSeconds = MaxWaitTime,
                                   engine::Event<bool>* onPause = nullptr);
    ~FirebaseRemoteConfigController();
    FirebaseRemoteConfigController(const FirebaseRemoteConfigController&) = delete;
    FirebaseRemoteConfigController& operator=(const FirebaseRemoteConfigController&) = delete;

    // The application went to the background (true) or came back (false).
    void OnApplicationPause(bool paused);
    // True until the first successful fetch of the run has been applied.
    bool IsWaitForSync() const { return _isWaitForSync; }

private:
    engine::Routine DelayedSync();
    engine::Routine Sync();
    void StartSync();
    void OnFetchComplete();

    FirebaseService& _service;
    RemoteConfig& _remoteConfig;
    SaveManager* _saveManager;
    engine::RoutineScheduler& _scheduler;
    double _maxWaitSeconds;
    bool _isWaitForSync = true;
    bool _fetching = false;
    engine::RoutineHandle _delayed;
    engine::RoutineHandle _sync;
    engine::Subscription _pauseSubscription;
    std::shared_ptr<int> _alive = std::make_shared<int>(0);
};
