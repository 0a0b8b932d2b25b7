#include "analytics/AnalyticsController.h"

#include "analytics/AnalyticKeys.h"
#include "analytics/AppMetricaHandler.h"
#include "analytics/DummyHandler.h"
#include "analytics/FirebaseHandler.h"
#include "persistence/SaveManager.h"
#include "platform/IAnalyticsService.h"

AnalyticsController::AnalyticsController(IAnalyticsService& metrica, IAnalyticsService& firebase)
    : _metrica(metrica),
      _manager(std::vector<std::shared_ptr<IAnalyticHandler>>{std::make_shared<AppMetricaHandler>(metrica),
                                                               std::make_shared<FirebaseHandler>(firebase)}) {}

void AnalyticsController::AttachToFrameLoop(engine::Event<>& onEndOfFrame) {
    _pump = onEndOfFrame.Subscribe([this] { _manager.MoveNext(); });
}

void AnalyticsController::SetFirebaseGate(std::function<bool()> gate) {
    for (auto& handler : _manager.AnalyticHandlers())
        if (auto* firebase = dynamic_cast<FirebaseHandler*>(handler.get())) firebase->SetGate(gate);
}

void AnalyticsController::EnableLogging() {
    if (_logging) return;
    _logging = true;
    _manager.AnalyticHandlers().push_back(std::make_shared<DummyHandler>());
}

void AnalyticsController::SendDeviceId(SaveManager& saveManager) {
    const std::string id = _metrica.DeviceId();
    if (id.empty()) return;
    // One report of an id a run: a new app version clears the flag at start, after the early
    // report that the remote values' fetch waits for, and must not report the same id twice.
    if (id != _sentDeviceId)
        _manager.TrackProfile(AnalyticEventPlayer(AnalyticKeys::AmDeviceId, AnalyticKeys::AllServices, id,
                                                  AnalyticEventPlayer::AttributeType::String));
    _sentDeviceId = id;
    saveManager.SetIsSendDeviceId(true);
}
