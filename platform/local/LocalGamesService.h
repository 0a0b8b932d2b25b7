#pragma once
// The desktop stand-in of the games service: sign-in succeeds at once (unless scripted to
// fail), saved games are files in a local "cloud" folder, achievements and scores are kept
// in memory for tests.
#include <map>
#include <string>

#include "platform/IGamesService.h"
#include "platform/local/LocalDelivery.h"

class LocalGamesService final : public IGamesService {
public:
    // cloudDir: the folder that plays the cloud (created on first write).
    explicit LocalGamesService(std::string cloudDir);

    void Activate() override { _activated = true; }
    void SignIn(std::function<void(bool success)> done) override;
    bool IsSignedIn() const override { return _signedIn; }
    void ReadSavedGame(const std::string& name, std::function<void(std::optional<std::string>)> done) override;
    void WriteSavedGame(const std::string& name, const std::string& data, std::function<void(bool success)> done) override;
    void ReportAchievement(const std::string& id, double progress) override { _achievements[id] = progress; }
    void ReportScore(const std::string& leaderboardId, long long score) override { _scores[leaderboardId] = score; }

    bool Activated() const { return _activated; }
    int SignInCalls() const { return _signIns; }
    void SetSignInSucceeds(bool succeeds) { _signInSucceeds = succeeds; }
    const std::map<std::string, double>& Achievements() const { return _achievements; }
    const std::map<std::string, long long>& Scores() const { return _scores; }
    LocalDelivery& Delivery() { return _delivery; }

private:
    std::string PathOf(const std::string& name) const;

    std::string _cloudDir;
    bool _activated = false;
    bool _signedIn = false;
    bool _signInSucceeds = true;
    int _signIns = 0;
    std::map<std::string, double> _achievements;
    std::map<std::string, long long> _scores;
    LocalDelivery _delivery;
};
