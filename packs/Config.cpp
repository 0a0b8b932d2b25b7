/*
 * Chooses the catalogue texts at construction and replaces the main one when a server refresh
 * succeeds. The constructor settles the stored and built-in catalogues first, then the tutorial
 * text. LoadConfigServer starts one request at a time, and its outcome, good or bad, passes
 * through Finish, which alone changes the text in force after construction.
 */
#include "packs/Config.h"

#include "engine/Files.h"
#include "engine/Log.h"
#include "engine/WebClient.h"
#include "packs/DataFolder.h"
#include "packs/LoadPackJson.h"

using engine::Files;

namespace {

constexpr const char* Tag = "Config";

} // namespace

Config::Config(ConfigOptions options) : _options(std::move(options)) {
    CheckStoredCatalogue();

    const auto builtInTutorial = DataFolder::ReadBuiltIn(DataFolder::BuiltInTutorialConfig);
    auto storedTutorial = Files::ReadFile(DataFolder::TutorialConfigPath());
    if (storedTutorial && LoadPackJson(*storedTutorial, "stored tutorial catalogue").IsValid()) {
        _tutorialConfigString = std::move(*storedTutorial);
    } else if (builtInTutorial) {
        _tutorialConfigString = *builtInTutorial;
    } else {
        engine::Log::Error(Tag, "no usable tutorial catalogue");
    }
}

// The flag is cleared before the cancel, so a callback that still arrives returns before it
// touches this object.
Config::~Config() {
    *_alive = false;
    if (_request) _request->Cancel();
}

void Config::CheckStoredCatalogue() {
    auto stored = Files::ReadFile(DataFolder::ConfigPath());
    const auto builtIn = DataFolder::ReadBuiltIn(DataFolder::BuiltInConfig);

    std::optional<LoadPackJson> storedJson, builtInJson;
    if (stored) storedJson.emplace(*stored, "stored catalogue");
    if (builtIn) builtInJson.emplace(*builtIn, "built-in catalogue");
    const bool storedOk = storedJson && storedJson->IsValid();
    const bool builtInOk = builtInJson && builtInJson->IsValid();

    if (!builtInOk) {
        // Nothing better to offer: keep what is stored, whatever it is.
        engine::Log::Error(Tag, "the built-in catalogue is missing or unreadable; the stored one stays");
        _configString = stored.value_or("");
        return;
    }
    // A stored catalogue that does not read counts as older than the built-in one.
    if (storedOk && !(*storedJson->Version() < *builtInJson->Version())) {
        _configString = std::move(*stored);
        return;
    }
    const std::string from = storedOk ? storedJson->VersionConfig() : std::string();
    engine::Log::Write(Tag, "stored catalogue " + (from.empty() ? std::string("(none)") : from) +
                                " is older than the built-in " + builtInJson->VersionConfig() +
                                "; the built-in content is put in place");
    // The listener is told before the transfer changes any files.
    if (_options.OnStartupVersionChange) _options.OnStartupVersionChange(from, builtInJson->VersionConfig());
    if (_options.FilesTransfer) _options.FilesTransfer();
    // Set and written after the transfer, so config.json ends up with exactly this text. If the
    // write fails, the built-in text is still in force for this run.
    _configString = *builtIn;
    Files::MakeDirs(DataFolder::Root());
    if (!Files::WriteFileAtomic(DataFolder::ConfigPath(), _configString))
        engine::Log::Error(Tag, "cannot write " + DataFolder::ConfigPath());
}

void Config::LoadConfigServer(std::function<void(bool)> done) {
    // A non-null _request is what marks a refresh as under way, also for IsLoading.
    if (_request) {
        if (done) done(false);
        return;
    }
    const std::string url = _options.CatalogueUrl ? _options.CatalogueUrl() : std::string();
    if (!_options.Web || !DataFolder::IsWebUrl(url)) {
        Finish({}, false, "the catalogue address \"" + url + "\" is not http/https", done);
        return;
    }
    engine::WebRequestOptions options;
    options.TimeoutSeconds = _options.TimeoutSeconds;
    options.MaxBytes = _options.MaxCatalogueBytes;
    options.CaCertificatesPem = _options.CaCertificatesPem;
    // The callback may outlive this object, so it holds only a weak reference to the flag and
    // checks it before using any member.
    std::weak_ptr<bool> alive = _alive;
    _request = _options.Web->Get(
        url,
        [this, alive, done](const engine::WebResult& result) {
            auto a = alive.lock();
            if (!a || !*a) return;
            // Cleared before Finish, so handlers and done see IsLoading as false and can start
            // another refresh.
            _request.reset();
            Finish(result.Body, result.Ok(),
                   std::string(engine::ToString(result.Kind)) + " " + std::to_string(result.Status) + " " + result.Error,
                   done);
        },
        options);
}

// Calls done exactly once on each path, if it is set. Versions are not compared here: any
// catalogue that reads is put in force, and the next construction compares the stored copy with
// the built-in one.
void Config::Finish(const std::string& body, bool ok, const std::string& why, const std::function<void(bool)>& done) {
    auto report = [&](bool updated) {
        if (done) done(updated);
    };
    if (!ok) {
        engine::Log::Write(Tag, "catalogue refresh failed: " + why);
        return report(false);
    }
    if (body.empty()) {
        engine::Log::Write(Tag, "catalogue refresh answered an empty text; kept the catalogue in force");
        return report(false);
    }
    LoadPackJson json(body, "server catalogue");
    if (!json.IsValid()) return report(false); // logged by LoadPackJson
    _configString = body;
    // Raised after _configString is set, so handlers that read ConfigString get the new text. The
    // parsed object is local to this call, so a handler must not keep the reference.
    OnPacksUpdate.Invoke(json);
    if (!Files::MakeDirs(DataFolder::Root()) || !Files::WriteFileAtomic(DataFolder::ConfigPath(), body))
        engine::Log::Error(Tag, "cannot write " + DataFolder::ConfigPath());
    // Answers true even when the write failed, because the new catalogue is already in force in
    // memory.
    report(true);
}
