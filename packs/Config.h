#pragma once
// The catalogue texts in force and their refresh from the content server.
//
// At construction (when the main screen loads, after the start-up sequence has prepared the
// data folder) the stored catalogue {data}/config.json is compared with the built-in one: when
// the stored one is older, or missing, or does not read as a catalogue, the built-in content
// transfer runs and the built-in catalogue is put in force and written back. The tutorial
// catalogue is read from {data}/configTutorial.json, falling back to the built-in text.
//
// LoadConfigServer fetches the catalogue from the address the remote values give. Only a
// response that reads as a catalogue is put in force: it becomes ConfigString, OnPacksUpdate is
// raised with it and it is written to config.json (atomically). Any failure keeps everything
// as it was and shows nothing.
#include <cstddef>
#include <functional>
#include <memory>
#include <string>

#include "engine/Event.h"

namespace engine {
class WebClient;
class WebRequest;
}
class LoadPackJson;

struct ConfigOptions {
    // May be null: LoadConfigServer then fails at once.
    engine::WebClient* Web = nullptr;
    // The catalogue's address (RemoteConfig::UrlConfig), asked at each refresh.
    std::function<std::string()> CatalogueUrl;
    double TimeoutSeconds = 30;
    size_t MaxCatalogueBytes = 4u << 20;
    std::string CaCertificatesPem;
    // The built-in content transfer (the icon cache, config.json and the default packs), run
    // when the stored catalogue is older than the built-in one.
    std::function<void()> FilesTransfer;
    // Told (stored version or "", built-in version) when that happens, for analytics.
    std::function<void(const std::string&, const std::string&)> OnStartupVersionChange;
};

class Config {
public:
    explicit Config(ConfigOptions options);
    ~Config();
    Config(const Config&) = delete;
    Config& operator=(const Config&) = delete;

    const std::string& ConfigString() const { return _configString; }
    const std::string& TutorialConfigString() const { return _tutorialConfigString; }

    // Starts the refresh; done (optional) is told whether a new catalogue was put in force.
    // A refresh already under way is not started twice (done then answers false at once).
    void LoadConfigServer(std::function<void(bool updated)> done = {});
    bool IsLoading() const { return static_cast<bool>(_request); }

    // A new catalogue from the server (already parsed and valid).
    engine::Event<const LoadPackJson&> OnPacksUpdate;

private:
    void CheckStoredCatalogue();
    void Finish(const std::string& body, bool ok, const std::string& why, const std::function<void(bool)>& done);

    ConfigOptions _options;
    std::string _configString;
    std::string _tutorialConfigString;
    std::shared_ptr<engine::WebRequest> _request;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};
