#pragma once
// What the rest of the game asks of the games service: the settings dialog's achievements and
// leaderboard buttons, and the reports of the places where an achievement is earned. The
// games-service controller registers it with the context (ManagerSingletons::SetPlayService).
#include "engine/Event.h"

// The achievements by role; the games service's ids for them are its configuration.
enum class AchievementRole {
    SolvedWithoutHints,    // a level solved without a hint
    PackDoneMainLanguage,  // a pack finished in the player's main language
    PackDoneOtherLanguage, // a pack finished in another language
    PackBought,            // a pack bought with coins
    StayInGame,            // staying when asked to quit
    CoinPackBought,        // a coin pack bought in the store
    LevelSkipped,          // a level skipped by purchase
    RewardedWatched,       // a rewarded advertisement watched
    AskFriends,            // asking friends for help
    AllFreeTapsPaid,       // the tap panel paid out with as many free taps as coin places
    FiveMinutes,           // active play time, the three marks
    HalfHour,
    Hour,
};

class IPlayService {
public:
    virtual ~IPlayService() = default;
    virtual bool IsSignedIn() const = 0;
    // Starts a sign-in; LoadEnd follows once it and the cloud check after it have ended.
    virtual void SignIn() = 0;
    virtual void ShowAchievements() = 0;
    virtual void ShowLeaderboard() = 0;
    virtual engine::Event<>& LoadEnd() = 0;
    // Unlocks the achievement of role (when signed in; otherwise nothing happens).
    virtual void ReportAchievement(AchievementRole role) = 0;
    // Posts the leaderboard score (when signed in).
    virtual void ReportScore() = 0;
};
