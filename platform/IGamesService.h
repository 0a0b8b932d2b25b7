#pragma once
// The games service: sign-in, one saved game (the progress snapshot), achievements and a
// leaderboard. Callbacks may arrive on any thread.
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class IGamesService {
public:
    virtual ~IGamesService() = default;
    // Activates the platform (before any other call).
    virtual void Activate() = 0;
    virtual void SignIn(std::function<void(bool success)> done) = 0;
    virtual bool IsSignedIn() const = 0;
    // The saved game's text ("" when there is none yet, as opening creates it), or nullopt
    // when it cannot be opened or read.
    virtual void ReadSavedGame(const std::string& name, std::function<void(std::optional<std::string>)> done) = 0;
    // Commits the whole text (a write is whole or absent) with its description.
    virtual void WriteSavedGame(const std::string& name, const std::string& data, const std::string& description,
                                std::function<void(bool success)> done) = 0;
    // progress 0..100.
    virtual void ReportAchievement(const std::string& id, double progress) = 0;
    virtual void ReportScore(const std::string& leaderboardId, long long score) = 0;
    // What the service's own views show: every achievement reported with its progress, and
    // the player's score on a leaderboard (nullopt when there is none).
    virtual void LoadAchievements(std::function<void(std::vector<std::pair<std::string, double>>)> done) = 0;
    virtual void LoadScore(const std::string& leaderboardId, std::function<void(std::optional<long long>)> done) = 0;
};
