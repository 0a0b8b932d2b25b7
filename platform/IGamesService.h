#pragma once
// The games service: sign-in, one saved game (the progress snapshot), achievements and a
// leaderboard. Callbacks may arrive on any thread.
#include <functional>
#include <optional>
#include <string>

class IGamesService {
public:
    virtual ~IGamesService() = default;
    // Activates the platform (before any other call).
    virtual void Activate() = 0;
    virtual void SignIn(std::function<void(bool success)> done) = 0;
    virtual bool IsSignedIn() const = 0;
    // The saved game's text, or nullopt when there is none or it cannot be read.
    virtual void ReadSavedGame(const std::string& name, std::function<void(std::optional<std::string>)> done) = 0;
    virtual void WriteSavedGame(const std::string& name, const std::string& data,
                                std::function<void(bool success)> done) = 0;
    // progress 0..100.
    virtual void ReportAchievement(const std::string& id, double progress) = 0;
    virtual void ReportScore(const std::string& leaderboardId, long long score) = 0;
};
