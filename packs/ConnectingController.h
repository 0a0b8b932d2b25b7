#pragma once
// A small connectivity probe: a GET to a configured address. Any answer (also an HTTP error
// status or a damaged body) means the internet is reachable; only a connection error (no
// route, refused, time-out) means it is not.
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class WebClient;
class WebRequest;
}

class ConnectingController {
public:
    // probeUrl: the deployment's probe address (http or https).
    ConnectingController(engine::WebClient& web, std::string probeUrl, double timeoutSeconds);
    ~ConnectingController();
    ConnectingController(const ConnectingController&) = delete;
    ConnectingController& operator=(const ConnectingController&) = delete;

    // action runs on the main thread with the answer; an address that is not http/https
    // answers false at once.
    void IsConnectionInternet(std::function<void(bool)> action);

private:
    engine::WebClient& _web;
    std::string _probeUrl;
    double _timeoutSeconds;
    std::vector<std::shared_ptr<engine::WebRequest>> _requests;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};
