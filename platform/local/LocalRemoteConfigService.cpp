/*
 * Fetches a JSON object over HTTP and lays its values over the defaults set by the game.
 * FetchAndActivate starts the request, Activate parses the body and swaps the values in, and
 * GetAll merges both maps on demand. A failed fetch or unusable document leaves the values of the
 * last good one in place.
 */
#include "platform/local/LocalRemoteConfigService.h"

#include "engine/Json.h"
#include "engine/Log.h"
#include "engine/WebClient.h"

LocalRemoteConfigService::LocalRemoteConfigService(engine::WebClient* web, std::string url, double timeoutSeconds)
    : _web(web), _url(std::move(url)), _timeout(timeoutSeconds) {}

LocalRemoteConfigService::~LocalRemoteConfigService() {
    if (_request) _request->Cancel();
}

void LocalRemoteConfigService::CheckAndFixDependencies(std::function<void(RemoteDependencyStatus)> done) {
    // The status is fixed at the call, so a later SetAvailable does not change an answer already
    // on its way.
    auto status = _available ? RemoteDependencyStatus::Available : RemoteDependencyStatus::Unavailable;
    _delivery.Deliver([status, done = std::move(done)] {
        if (done) done(status);
    });
}

bool LocalRemoteConfigService::Activate(const std::string& documentText) {
    std::string error;
    auto json = engine::ParseJson(documentText, &error);
    if (!json || !json->is_object()) {
        engine::Log::Write("LocalRemoteConfig", "fetched values are not a JSON object: " + error);
        return false;
    }
    // Built aside and then moved in whole: a key absent from the new document falls back to its
    // default instead of keeping its old fetched value.
    std::map<std::string, std::string> values;
    for (auto it = json->begin(); it != json->end(); ++it)
        values[it.key()] = it.value().is_string() ? it.value().get<std::string>() : engine::DumpJson(it.value());
    _fetched = std::move(values);
    return true;
}

void LocalRemoteConfigService::FetchAndActivate(std::function<void(bool success)> done) {
    if (!_web || _url.empty() || !_available) {
        if (done) done(false);
        return;
    }
    engine::WebRequestOptions options;
    options.TimeoutSeconds = _timeout;
    // The web client calls back on the main thread.
    _request = _web->Get(
        _url,
        [this, alive = std::weak_ptr<bool>(_alive), done = std::move(done)](const engine::WebResult& result) {
            // Must come before any use of a member: the weak pointer expires with the service, and
            // "this" would then dangle.
            if (alive.expired()) return; // the service is gone
            _request.reset();
            bool ok = result.Ok() && Activate(result.Body);
            if (!result.Ok()) engine::Log::Write("LocalRemoteConfig", "fetch failed: " + result.Error);
            if (done) done(ok);
        },
        options);
}

std::map<std::string, std::string> LocalRemoteConfigService::GetAll() const {
    std::map<std::string, std::string> all = _defaults;
    // Fetched values are written last and so win over defaults with the same key.
    for (const auto& [k, v] : _fetched) all[k] = v;
    return all;
}
