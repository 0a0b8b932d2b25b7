#include "platform/local/LocalGamesService.h"

#include "engine/Files.h"

LocalGamesService::LocalGamesService(std::string cloudDir) : _cloudDir(std::move(cloudDir)) {}

std::string LocalGamesService::PathOf(const std::string& name) const {
    // A saved game's name comes from the game, but it becomes a file name: keep it plain.
    if (!engine::Files::IsPlainFileName(name)) return {};
    return engine::Files::JoinPath(_cloudDir, name + ".save");
}

void LocalGamesService::SignIn(std::function<void(bool success)> done) {
    ++_signIns;
    bool ok = _signInSucceeds && _activated;
    _signedIn = ok;
    _delivery.Deliver([ok, done = std::move(done)] {
        if (done) done(ok);
    });
}

void LocalGamesService::ReadSavedGame(const std::string& name, std::function<void(std::optional<std::string>)> done) {
    std::optional<std::string> data;
    std::string path = PathOf(name);
    if (_signedIn && !path.empty()) data = engine::Files::ReadFile(path);
    _delivery.Deliver([data, done = std::move(done)] {
        if (done) done(data);
    });
}

void LocalGamesService::WriteSavedGame(const std::string& name, const std::string& data,
                                       std::function<void(bool success)> done) {
    std::string path = PathOf(name);
    bool ok = _signedIn && !path.empty() && engine::Files::MakeDirs(_cloudDir) &&
              engine::Files::WriteFileAtomic(path, data);
    _delivery.Deliver([ok, done = std::move(done)] {
        if (done) done(ok);
    });
}
