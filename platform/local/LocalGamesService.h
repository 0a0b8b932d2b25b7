#pragma once
// The desktop stand-in of the games service: sign-in succeeds at once (unless scripted to
// fail); saved games are files in a local "cloud" folder ({name}.save, written atomically,
// with the commit's description in {name}.description); achievements and leaderboard scores
// are kept in that folder too ("achievements.txt", "leaderboard.txt": one "id value" a line),
// so two data folders sharing one cloud folder play two devices of one account. The cloud
// read and write can be made to fail or never answer (CloudMode).
#include <map>
#include <mutex>
#include <string>

#include "platform/IGamesService.h"
#include "platform/local/LocalDelivery.h"

class LocalGamesService final : public IGamesService {
public:
    enum class CloudMode { Ok, Fail, Never };

    // cloudDir: the folder that plays the cloud (created on first write).
    explicit LocalGamesService(std::string cloudDir);

    void Activate() override { _activated = true; }
    void SignIn(std::function<void(bool success)> done) override;
    bool IsSignedIn() const override { return _signedIn; }
    void ReadSavedGame(const std::string& name, std::function<void(std::optional<std::string>)> done) override;
    void WriteSavedGame(const std::string& name, const std::string& data, const std::string& description,
                        std::function<void(bool success)> done) override;
    void ReportAchievement(const std::string& id, double progress) override;
    void ReportScore(const std::string& leaderboardId, long long score) override;
    void LoadAchievements(std::function<void(std::vector<std::pair<std::string, double>>)> done) override;
    void LoadScore(const std::string& leaderboardId, std::function<void(std::optional<long long>)> done) override;

    bool Activated() const { return _activated; }
    int SignInCalls() const { return _signIns; }
    int WriteCalls() const { return _writes; }
    void SetSignInSucceeds(bool succeeds) { _signInSucceeds = succeeds; }
    void SetCloudMode(CloudMode mode) { _cloudMode = mode; }
    const std::string& CloudDir() const { return _cloudDir; }
    std::map<std::string, double> Achievements() const;
    std::map<std::string, long long> Scores() const;
    LocalDelivery& Delivery() { return _delivery; }

    static constexpr const char* AchievementsFile = "achievements.txt";
    static constexpr const char* LeaderboardFile = "leaderboard.txt";

private:
    std::string PathOf(const std::string& name, const char* extension) const;
    void Load();
    void Store(const char* file, const std::string& text);

    std::string _cloudDir;
    bool _activated = false;
    bool _signedIn = false;
    bool _signInSucceeds = true;
    CloudMode _cloudMode = CloudMode::Ok;
    int _signIns = 0;
    int _writes = 0;
    mutable std::mutex _mutex;
    std::map<std::string, double> _achievements;
    std::map<std::string, long long> _scores;
    LocalDelivery _delivery;
};
