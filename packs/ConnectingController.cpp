/*
 * Answers whether the internet can be reached by sending a GET and looking only at the kind of
 * result. Several probes may run at once; each keeps its handle in _requests until its callback
 * removes it.
 */
#include "packs/ConnectingController.h"

#include <algorithm>

#include "engine/Log.h"
#include "engine/WebClient.h"
#include "packs/DataFolder.h"

ConnectingController::ConnectingController(engine::WebClient& web, std::string probeUrl, double timeoutSeconds)
    : _web(web), _probeUrl(std::move(probeUrl)), _timeoutSeconds(timeoutSeconds) {}

// With the flag cleared first, a callback run by Cancel cannot erase from _requests during this
// loop.
ConnectingController::~ConnectingController() {
    *_alive = false;
    for (auto& r : _requests) r->Cancel();
}

void ConnectingController::IsConnectionInternet(std::function<void(bool)> action) {
    if (!DataFolder::IsWebUrl(_probeUrl)) {
        engine::Log::Error("ConnectingController", "the probe address \"" + _probeUrl + "\" is not http/https");
        if (action) action(false);
        return;
    }
    engine::WebRequestOptions options;
    options.TimeoutSeconds = _timeoutSeconds;
    options.MaxBytes = 1u << 20; // the body is not used
    std::weak_ptr<bool> alive = _alive;
    // The handle exists only once Get returns, after the callback has been built, so the callback
    // reaches it through this shared holder.
    auto request = std::make_shared<std::shared_ptr<engine::WebRequest>>();
    *request = _web.Get(
        _probeUrl,
        [this, alive, request, action = std::move(action)](const engine::WebResult& result) {
            auto a = alive.lock();
            if (!a || !*a) return;
            std::erase(_requests, *request); // released
            // A cancelled probe says nothing about the connection, so action is not called.
            if (result.Kind == engine::WebResultKind::Cancelled) return;
            if (action) action(result.Kind != engine::WebResultKind::ConnectionError);
        },
        options);
    _requests.push_back(*request);
}
