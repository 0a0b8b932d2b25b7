/*
 * Keeps saved games, achievements and scores in files under one directory and answers through the
 * delivery. Saved games go straight to disk and need a sign-in, while achievements and scores live
 * in two maps that the constructor fills from disk and each report writes back whole. After
 * construction the mutex guards those maps. Results are worked out at the call, before the
 * delivery may delay them.
 */
#include "platform/local/LocalGamesService.h"

#include <charconv>
#include <cstdio>
#include <sstream>

#include "engine/Files.h"
#include "engine/Log.h"

LocalGamesService::LocalGamesService(std::string cloudDir) : _cloudDir(std::move(cloudDir)) { Load(); }

std::string LocalGamesService::PathOf(const std::string& name, const char* extension) const {
    // A saved game's name comes from the game, but it becomes a file name: keep it plain.
    if (!engine::Files::IsPlainFileName(name)) return {};
    return engine::Files::JoinPath(_cloudDir, name + extension);
}

void LocalGamesService::SignIn(std::function<void(bool success)> done) {
    ++_signIns;
    bool ok = _signInSucceeds && _activated;
    // Set at once, whatever the delivery does with the answer; a failed attempt also ends an
    // earlier sign-in.
    _signedIn = ok;
    _delivery.Deliver([ok, done = std::move(done)] {
        if (done) done(ok);
    });
}

void LocalGamesService::ReadSavedGame(const std::string& name, std::function<void(std::optional<std::string>)> done) {
    if (_cloudMode == CloudMode::Never) return;
    // Stays without a value when signed out, badly named or not in Ok mode. A game that was never
    // saved gives an empty string instead, so the caller can tell a fresh start from a failure.
    std::optional<std::string> data;
    const std::string path = PathOf(name, ".save");
    if (_signedIn && !path.empty() && _cloudMode == CloudMode::Ok)
        data = engine::Files::Exists(path) ? engine::Files::ReadFile(path) : std::optional<std::string>("");
    _delivery.Deliver([data, done = std::move(done)] {
        if (done) done(data);
    });
}

void LocalGamesService::WriteSavedGame(const std::string& name, const std::string& data, const std::string& description,
                                       std::function<void(bool success)> done) {
    ++_writes;
    if (_cloudMode == CloudMode::Never) return;
    const std::string path = PathOf(name, ".save");
    // The checks run left to right and stop at the first failure, so a refused write touches no
    // file or directory.
    const bool ok = _signedIn && !path.empty() && _cloudMode == CloudMode::Ok && engine::Files::MakeDirs(_cloudDir) &&
                    engine::Files::WriteFileAtomic(path, data);
    // Written only once the data is in place; ok speaks for the data alone.
    if (ok) engine::Files::WriteFileAtomic(PathOf(name, ".description"), description);
    _delivery.Deliver([ok, done = std::move(done)] {
        if (done) done(ok);
    });
}

void LocalGamesService::ReportAchievement(const std::string& id, double progress) {
    std::string text;
    {
        std::lock_guard lock(_mutex);
        // A new id starts at 0. With 50 kept, a report of 30 leaves 50 and one of 80 replaces it.
        double& kept = _achievements[id];
        if (progress > kept) kept = progress; // progress never goes back
        // The text is made under the lock and written after it, so other callers do not wait for
        // the disk.
        for (const auto& [name, value] : _achievements) text += name + ' ' + std::to_string(value) + '\n';
    }
    Store(AchievementsFile, text);
}

void LocalGamesService::ReportScore(const std::string& leaderboardId, long long score) {
    std::string text;
    {
        std::lock_guard lock(_mutex);
        // The latest score wins, even a lower one: 900 and then 700 keeps 700.
        _scores[leaderboardId] = score;
        for (const auto& [name, value] : _scores) text += name + ' ' + std::to_string(value) + '\n';
    }
    Store(LeaderboardFile, text);
}

void LocalGamesService::LoadAchievements(std::function<void(std::vector<std::pair<std::string, double>>)> done) {
    std::vector<std::pair<std::string, double>> list;
    {
        std::lock_guard lock(_mutex);
        list.assign(_achievements.begin(), _achievements.end());
    }
    _delivery.Deliver([list, done = std::move(done)] {
        if (done) done(list);
    });
}

void LocalGamesService::LoadScore(const std::string& leaderboardId, std::function<void(std::optional<long long>)> done) {
    // Stays without a value for an id that has no score, which differs from a score of 0.
    std::optional<long long> score;
    {
        std::lock_guard lock(_mutex);
        if (auto it = _scores.find(leaderboardId); it != _scores.end()) score = it->second;
    }
    _delivery.Deliver([score, done = std::move(done)] {
        if (done) done(score);
    });
}

std::map<std::string, double> LocalGamesService::Achievements() const {
    std::lock_guard lock(_mutex);
    return _achievements;
}

std::map<std::string, long long> LocalGamesService::Scores() const {
    std::lock_guard lock(_mutex);
    return _scores;
}

void LocalGamesService::Store(const char* file, const std::string& text) {
    if (_cloudDir.empty() || !engine::Files::MakeDirs(_cloudDir) ||
        !engine::Files::WriteFileAtomic(engine::Files::JoinPath(_cloudDir, file), text))
        engine::Log::Error("LocalGamesService", std::string("cannot write ") + file);
}

void LocalGamesService::Load() {
    // Lines "id value"; a line that does not read is skipped.
    auto read = [this](const char* file, auto& into) {
        const std::optional<std::string> text = engine::Files::ReadFile(engine::Files::JoinPath(_cloudDir, file));
        if (!text) return;
        std::istringstream lines(*text);
        std::string id, value;
        while (lines >> id >> value) {
            typename std::decay_t<decltype(into)>::mapped_type number{};
            const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), number);
            // The whole word has to be read: for a score, 12.5 stops at the point, so end falls
            // short and the line is skipped. A number too large for the type gives an error and is
            // skipped too.
            if (error == std::errc() && end == value.data() + value.size()) into[id] = number;
        }
    };
    read(AchievementsFile, _achievements);
    read(LeaderboardFile, _scores);
}
