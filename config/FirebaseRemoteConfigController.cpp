/*
 * Drives the remote fetch with two coroutines and passes its result on to RemoteConfig.
 * DelayedSync waits for the service and registers the defaults, then StartSync launches Sync,
 * which waits for the device id and fetches; OnFetchComplete applies the values. A move to the
 * background enters again at StartSync. _sync and _fetching together keep two synchronisations
 * from overlapping, and _alive lets fetch callbacks notice that this object is gone.
 */
#include "config/FirebaseRemoteConfigController.h"

#include <chrono>
#include <exception>

#include "config/FirebaseService.h"
#include "config/RemoteConfig.h"
#include "engine/Json.h"
#include "engine/Log.h"
#include "persistence/SaveManager.h"

namespace {
constexpr const char* Tag = "FirebaseRemoteConfigController";
} // namespace

FirebaseRemoteConfigController::FirebaseRemoteConfigController(FirebaseService& service, RemoteConfig& remoteConfig,
                                                               SaveManager* saveManager,
                                                               engine::RoutineScheduler& scheduler,
                                                               double maxWaitSeconds, engine::Event<bool>* onPause)
    : _service(service),
      _remoteConfig(remoteConfig),
      _saveManager(saveManager),
      _scheduler(scheduler),
      _maxWaitSeconds(maxWaitSeconds) {
    if (onPause) _pauseSubscription = onPause->Subscribe([this](bool paused) { OnApplicationPause(paused); });
    _delayed = _scheduler.Start(DelayedSync(), _alive);
}

FirebaseRemoteConfigController::~FirebaseRemoteConfigController() {
    _delayed.Stop();
    _sync.Stop();
}

engine::Routine FirebaseRemoteConfigController::DelayedSync() {
    co_await engine::WaitUntil([this] { return _service.IsInited(); });
    if (!_service.IsAvailable()) {
        engine::Log::Write(Tag, "remote configuration unavailable; the stored values stay for this run");
        co_return;
    }
    // Registered before the fetch, so that keys the server does not deliver already have a value
    // when GetAll is read.
    _service.SetDefaults(_remoteConfig.GetDefaultValues());
    StartSync();
}

void FirebaseRemoteConfigController::StartSync() {
    // Both tests are needed: _sync covers the wait for the device id, while _fetching covers the
    // time after the coroutine has ended and the answer is still due.
    if (_sync.IsRunning() || _fetching) return;
    _sync = _scheduler.Start(Sync(), _alive);
}

engine::Routine FirebaseRemoteConfigController::Sync() {
    // Waits for the device id to be sent, at most _maxWaitSeconds of the frame clock's real
    // time (a headless run steps that clock, so the wait is as long there as in a window).
    double waited = 0;
    while (_saveManager && !_saveManager->IsSendDeviceId() && waited < _maxWaitSeconds) {
        co_await engine::WaitRealSeconds(0.1);
        waited += 0.1;
    }
    try {
        // Set before the call because an unavailable service runs onError before FetchConfigAsync
        // returns. Setting it afterwards would leave it true and block later synchronisations.
        _fetching = true;
        std::weak_ptr<int> alive = _alive;
        _service.FetchConfigAsync(
            [this, alive] {
                if (alive.expired()) return;
                _fetching = false;
                OnFetchComplete();
            },
            [this, alive] {
                if (!alive.expired()) _fetching = false;
            });
    } catch (const std::exception& e) {
        _fetching = false;
        engine::Log::Error(Tag, std::string("starting the fetch failed: ") + e.what());
    }
}

void FirebaseRemoteConfigController::OnFetchComplete() {
    // Starting as an object matters when GetAll is empty: a null document would be refused by
    // Apply. The values are texts, which Take accepts for numbers and flags too.
    engine::Json document = engine::Json::object();
    for (const auto& [key, value] : _service.GetAll()) document[key] = value;
    if (!_remoteConfig.Apply(document)) return;
    _isWaitForSync = false;
}

void FirebaseRemoteConfigController::OnApplicationPause(bool paused) {
    if (paused && _service.IsInited()) StartSync();
}
