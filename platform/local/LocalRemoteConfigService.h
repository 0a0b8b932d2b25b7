#pragma once
// The desktop stand-in of the remote-configuration SDK: the dependency check reports
// "available" at once (or late, or never, when scripted so); a fetch reads the remote values
// as one JSON object from an HTTP address (a deployment setting). Values are texts; a JSON
// value that is not a string is kept as its JSON text.
#include <map>
#include <memory>
#include <string>

#include "platform/IRemoteConfigService.h"
#include "platform/local/LocalDelivery.h"

namespace engine {
class WebClient;
class WebRequest;
}

class LocalRemoteConfigService final : public IRemoteConfigService {
public:
    // web may be null (then every fetch fails); url empty: every fetch fails.
    LocalRemoteConfigService(engine::WebClient* web, std::string url, double timeoutSeconds);
    ~LocalRemoteConfigService() override;

    void CheckAndFixDependencies(std::function<void(RemoteDependencyStatus)> done) override;
    void SetCrashCollectionEnabled(bool enabled) override { _crash = enabled; }
    bool CrashCollectionEnabled() const override { return _crash; }
    void SetDefaults(const std::map<std::string, std::string>& defaults) override { _defaults = defaults; }
    void FetchAndActivate(std::function<void(bool success)> done) override;
    std::map<std::string, std::string> GetAll() const override;

    void SetAvailable(bool available) { _available = available; }
    LocalDelivery& Delivery() { return _delivery; }

    // Reads a fetched document; false when it is not a JSON object.
    bool Activate(const std::string& documentText);

private:
    engine::WebClient* _web;
    std::string _url;
    double _timeout;
    bool _available = true;
    bool _crash = false;
    std::map<std::string, std::string> _defaults, _fetched;
    std::shared_ptr<engine::WebRequest> _request;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true); // callbacks check it
    LocalDelivery _delivery;
};
