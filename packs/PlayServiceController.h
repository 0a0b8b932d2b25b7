#pragma once
// The games service as the game uses it: sign-in (through GamePlatform), the cloud check after
// every successful sign-in, the cloud save of the progress snapshot, achievements and the
// leaderboard score.
//
// The cloud check reads the saved game "dateStateGame" once the pack list exists. The copy
// with more progress (Version) wins; on a tie the device's. A cloud copy that does not parse
// whole loses and is logged. When the cloud wins, the device never loses what it has: the
// state applied is GameState::Merge of the two (every pack owned on either side, each level
// the higher, the cloud's balance plus the coins bought here since the last commit, ads off
// if either side has them off). The restore is written to the preferences first and applied
// with the no-save forms; it is applied again at the next start when it was cut short; one
// cloud save follows once it is whole.
//
// SaveDate is asked for by every balance change and every stored level change with a save.
// While signed out it does nothing; while the pack list is missing or the check runs it is
// held and done once after the check. A failed write is retried on the next change. When the
// cloud could not be read (a failure, or no answer within the service wait), nothing is
// written until a later sign-in reads it.
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "engine/Event.h"
#include "engine/Node.h"
#include "model/DateTime.h"
#include "packs/GamePlatform.h"
#include "persistence/GameState.h"
#include "ui/GamePart.h"
#include "ui/IInitialized.h"
#include "ui/IPlayService.h"

class MainController;
class ManagerSingletons;

class PlayServiceController : public engine::Component, public IInitialized, public IPlayService {
public:
    // Builds the controller beside the main screen's and registers it as the game's play service.
    static GamePart Part();

    static constexpr const char* LeaderboardId = "leaderboard_levels";
    static const char* AchievementId(AchievementRole role);
    // The description of a commit: "Saved game at " and the local date and time.
    static std::string CommitDescription(const DateTime& now);

    ::ManagerSingletons* ManagerSingletons = nullptr;
    MainController* Main = nullptr;

    void Initialized() override;

    void SaveDate();
    // When signed in: reports progress (0..100) of achievement id and passes the outcome to
    // callback. Signed out: nothing happens and callback is not called.
    void ReportProgress(const std::string& id, double progress, std::function<void(bool)> callback = {});
    // The leaderboard score: the sum over the owned packs of the level in the current language
    // (a finished pack, level -1, counts 101, so finishing never lowers the score).
    long long Score() const;
    GameState LocalSnapshot() const;
    ::GamePlatform& GamePlatform() { return *_platform; }
    bool IsChecking() const { return _checking; }
    // Whether the cloud copy was read since the last sign-in (commits wait for it).
    bool HasReadCloud() const { return _checked; }

    // Raised when the cloud check after a sign-in attempt has ended, in any way.
    engine::Event<> OnLoadEnd;

    // IPlayService
    bool IsSignedIn() const override;
    void SignIn() override;
    void ShowAchievements() override;
    void ShowLeaderboard() override;
    engine::Event<>& LoadEnd() override { return OnLoadEnd; }
    void ReportAchievement(AchievementRole role) override { ReportProgress(AchievementId(role), 100); }
    void ReportScore() override;

private:
    void OnGooglePlaySingIn(bool success);
    void CloudCheck();
    void OnCloudRead(const std::optional<std::string>& data, int round);
    void EndCheck();
    void Commit();
    void Restore(const GameState& state);
    void ResumeCutRestore();
    bool ListReady() const;
    std::weak_ptr<void> Life() { return GetNode().Lifetime(); }

    std::unique_ptr<::GamePlatform> _platform;
    engine::Subscriptions _subscriptions;
    // Pack ids the last cloud copy owned that the pack list does not have: kept in every
    // commit rather than dropped.
    std::set<std::string> _foreignPacks;
    bool _checking = false;
    bool _checked = false; // the cloud was read since the last sign-in
    int _checkRound = 0;
    bool _checkWaiting = false;
    bool _restoring = false;
};
