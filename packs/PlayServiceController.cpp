/*
 * Signs the player in to the games service and keeps one saved game in the cloud in step with
 * local progress. Each successful sign-in starts a check: CloudCheck reads the cloud copy,
 * OnCloudRead decides which side wins, Restore applies a newer cloud copy, and EndCheck commits
 * the result. Until a check has read the cloud, SaveDate and Commit write nothing. _checking,
 * _checked and _restoring hold that order, and _checkRound lets one answer per check count.
 * Achievements, score and their list dialogs use the same service beside this.
 */
#include "packs/PlayServiceController.h"

#include <cstdio>

#include "analytics/AnalyticsController.h"
#include "analytics/EventAnalyticAuthGpg.h"
#include "analytics/EventAnalyticCloudSave.h"
#include "config/AppSettings.h"
#include "engine/Log.h"
#include "engine/Tween.h"
#include "engine/TweenManager.h"
#include "localization/LanguageManager.h"
#include "packs/MainController.h"
#include "packs/Pack.h"
#include "packs/PacksManager.h"
#include "persistence/MoneyManager.h"
#include "persistence/SaveManager.h"
#include "platform/IGamesService.h"
#include "platform/PlatformServices.h"
#include "ui/ColorsPaletteController.h"
#include "ui/DialogController.h"
#include "ui/DialogFrame.h"
#include "ui/IAdBanner.h"
#include "ui/MainThreadDispatcher.h"
#include "ui/ManagerSingletons.h"
#include "ui/PlainDialog.h"

namespace {
constexpr const char* Tag = "PlayServiceController";

// The list views of the games service, drawn by the game as the stand-in has none of its own.
PlainDialog& OpenList(ManagerSingletons& context, const std::string& name, const std::string& title,
                      const std::string& body) {
    // Dereferenced untested: ShowAchievements and ShowLeaderboard make sure there is a dialog
    // controller before they ask the service.
    DialogController& dialogs = *context.DialogController;
    ManagerSingletons* ctx = &context;
    auto& d = dialogs.CreateDialog<PlainDialog>([name, ctx](engine::Node& parent) -> Dialog& {
        engine::Node& node = parent.AddChild(name);
        auto& dialog = node.AddComponent<PlainDialog>();
        DialogFrame::Build(dialog, ctx->Ui());
        return dialog;
    });
    d.SetUp(title, body, {{"Ok", context.LocaleString("ok"), ColorsPaletteController::Success, {}}}, {});
    d.Show();
    return d;
}
} // namespace

GamePart PlayServiceController::Part() {
    return GamePart{"games service", [](GamePartScene& scene) {
                        auto& play = scene.MainScreen.AddComponent<PlayServiceController>();
                        play.ManagerSingletons = &scene.Context;
                        play.Main = scene.MainScreen.GetComponent<MainController>();
                        scene.Context.SetPlayService(&play);
                        // Comes last, as Initialized reads both the context and Main set above.
                        // Main may be null, and the list then never counts as ready.
                        scene.AddInitialized(play);
                    }};
}

// The switch has no default, so a compiler can warn about a role without an id; a value outside
// the enum gives an empty id.
const char* PlayServiceController::AchievementId(AchievementRole role) {
    switch (role) {
    case AchievementRole::SolvedWithoutHints: return "achievement_without_hints";
    case AchievementRole::PackDoneMainLanguage: return "achievement_pack_main_language";
    case AchievementRole::PackDoneOtherLanguage: return "achievement_pack_other_language";
    case AchievementRole::PackBought: return "achievement_pack_bought";
    case AchievementRole::StayInGame: return "achievement_stay";
    case AchievementRole::CoinPackBought: return "achievement_coins_bought";
    case AchievementRole::LevelSkipped: return "achievement_level_skipped";
    case AchievementRole::RewardedWatched: return "achievement_rewarded_video";
    case AchievementRole::AskFriends: return "achievement_ask_friends";
    case AchievementRole::AllFreeTapsPaid: return "achievement_free_taps";
    case AchievementRole::FiveMinutes: return "achievement_five_minutes";
    case AchievementRole::HalfHour: return "achievement_half_hour";
    case AchievementRole::Hour: return "achievement_hour";
    }
    return "";
}

// Month comes before day, and each part is padded with zeros to a fixed width.
std::string PlayServiceController::CommitDescription(const DateTime& now) {
    const CivilTime t = now.ToCivil();
    char text[64];
    std::snprintf(text, sizeof text, "%02d/%02d/%04d %02d:%02d:%02d", t.Month, t.Day, t.Year, t.Hour, t.Minute,
                  t.Second);
    return std::string("Saved game at ") + text;
}

void PlayServiceController::Initialized() {
    ::ManagerSingletons& context = *ManagerSingletons;
    GamePlatform::Post post;
    if (context.MainThreadDispatcher) post = context.MainThreadDispatcher->Poster();
    _platform = std::make_unique<::GamePlatform>(context.Platform().Games.get(), post);
    // The subscription to OnLoaded below is not held in _subscriptions, so it needs this to notice
    // that the controller is gone.
    std::weak_ptr<void> life = Life();
    _subscriptions += _platform->OnGooglePlaySingIn.Subscribe([this](bool success) { OnGooglePlaySingIn(success); });
    if (SaveManager* save = context.SaveManager())
        _subscriptions += save->OnCloudSaveRequested.Subscribe([this] { SaveDate(); });
    if (Main) {
        // A restore cut short in an earlier run is finished before anything else reads the list.
        if (Main->IsLoaded()) ResumeCutRestore();
        else
            Main->OnLoaded.SubscribeForever([this, life] {
                if (life.expired()) return;
                // The cut restore goes first, so that the check compares the cloud with whole
                // local progress and not with half of it.
                ResumeCutRestore();
                if (_checkWaiting) CloudCheck();
            });
    }
    // Started after the subscriptions, so a sign-in that answers at once is not missed.
    _platform->InitGooglePlay();
    // The flag holds the result of the last sign-in. After a failure the next start does not try
    // by itself, and SignIn has to be called.
    if (context.SaveManager() && context.SaveManager()->IsSingIn()) _platform->SignInGooglePlay();
}

bool PlayServiceController::IsSignedIn() const { return _platform && _platform->IsSignedIn(); }

void PlayServiceController::SignIn() {
    if (_platform) _platform->SignInGooglePlay();
}

bool PlayServiceController::ListReady() const { return Main && Main->IsLoaded() && Main->PacksManager(); }

void PlayServiceController::OnGooglePlaySingIn(bool success) {
    if (SaveManager* save = ManagerSingletons->SaveManager()) save->SetIsSingIn(success);
    engine::Log::Write(Tag, std::string("sign-in ") + (success ? "succeeded" : "failed"));
    if (AnalyticsController* analytics = ManagerSingletons->Analytics()) {
        analytics->Analytics().TrackProfile(EventAnalyticCloudSave(success));
        analytics->Analytics().TrackEvent(EventAnalyticAuthGpg(success));
    }
    if (!success) {
        // Closes the gate for commits. OnLoadEnd is still raised, since whoever waits for the load
        // must be let go on failure too.
        _checked = false;
        OnLoadEnd.Invoke();
        return;
    }
    // Set even when the check has to wait for the list, so that SaveDate holds its writes back
    // from this moment.
    _checking = true;
    if (ListReady()) CloudCheck();
    else _checkWaiting = true; // the check runs once the pack list exists
}

void PlayServiceController::CloudCheck() {
    _checkWaiting = false;
    IGamesService* games = _platform->Service();
    if (!games) {
        // Passes the current round, so the call is accepted and ends the check as a failed read.
        OnCloudRead(std::nullopt, _checkRound);
        return;
    }
    // Ties the answer and the timeout to this check. If it is round 1, whichever comes first moves
    // the counter to 2, the other then no longer matches, and the next check is round 3.
    const int round = ++_checkRound;
    games->ReadSavedGame(GameState::SavedGameName,
                         _platform->OnMain(std::function<void(std::optional<std::string>)>(
                             [this, round](std::optional<std::string> data) { OnCloudRead(data, round); })));
    // A read that does not answer in time counts as failed (a late answer is ignored), so
    // the loading view and the held saves never wait for ever.
    const double wait = ManagerSingletons->Settings().ServiceWaitSeconds > 0 ? ManagerSingletons->Settings().ServiceWaitSeconds : 5.0;
    // Without a tween manager there is no timeout, and the check ends when the read answers.
    if (engine::TweenManager* tweens = engine::TweenManager::Current()) {
        std::weak_ptr<void> life = Life();
        tweens->DelayedCall(static_cast<float>(wait), [this, life, round] {
            if (!life.expired() && _checking && round == _checkRound) OnCloudRead(std::nullopt, round);
        }, true)->SetOwner(life);
    }
}

void PlayServiceController::OnCloudRead(const std::optional<std::string>& data, int round) {
    if (round != _checkRound || !_checking) return;
    // Uses up the round before anything else happens, so a second answer is turned away above.
    ++_checkRound;
    if (!data) {
        // Neither copy is known to win: nothing is written until a later sign-in reads the
        // cloud (a commit now could overwrite more progress made on another device).
        engine::Log::Write(Tag, "the cloud copy could not be read");
        _checking = false;
        _checked = false;
        OnLoadEnd.Invoke();
        return;
    }
    _checked = true;
    // A copy that was read but is not valid does not win: it is logged, and the commit in EndCheck
    // writes the local state over it.
    const GameState cloud(std::vector<uint8_t>(data->begin(), data->end()));
    const GameState local = LocalSnapshot();
    if (!cloud.IsValid()) engine::Log::Error(Tag, "the cloud copy is refused: " + cloud.Error());
    if (cloud.IsValid()) {
        // Packs the cloud knows and this device's catalogue does not. LocalSnapshot adds those
        // marked as bought, which the pack list alone would leave out of the next commit.
        _foreignPacks.clear();
        for (const GameState::PackEntry& pack : cloud.Packs())
            if (!Main->PacksManager()->FindPack(pack.Id)) _foreignPacks.insert(pack.Id);
    }
    // The cloud has to be strictly newer: local 7 against cloud 7 keeps the device's copy, cloud 8
    // is merged in. Merge is also given the coins bought here that no finished commit has carried
    // yet.
    if (cloud.IsValid() && local.Version < cloud.Version) {
        SaveManager& save = *ManagerSingletons->SaveManager();
        Restore(GameState::Merge(cloud, local, save.UnsyncedBoughtCoins()));
    }
    EndCheck();
}

void PlayServiceController::EndCheck() {
    // Cleared before OnLoadEnd, so a save requested by a listener is no longer held back.
    _checking = false;
    // One commit closes every check: the device's copy when it won, the restored state when
    // the cloud's did (so the cloud holds the merge), and any change made meanwhile.
    Commit();
    OnLoadEnd.Invoke();
}

void PlayServiceController::Restore(const GameState& state) {
    ::ManagerSingletons& context = *ManagerSingletons;
    SaveManager& save = *context.SaveManager();
    ::MoneyManager& money = *context.Money();
    // Written first: a restore cut short is applied again at the next start.
    save.SetPendingRestore(state.GetParametersString());
    // SaveState writes through the save manager, whose save requests come back to SaveDate; a
    // commit in the middle would send a half-restored state to the cloud.
    _restoring = true;
    IAdBanner* banner = context.AdBanner();
    // A restore can take the banner away but does not bring it up; there may be no banner at all.
    auto adsChanged = [banner](bool shown) {
        if (!shown && banner) banner->Hide();
    };
    // The writing is handed over as a callback, so that the main controller decides when it runs
    // within its own update.
    Main->UpdateGameState([&] { state.SaveState(save, money, adsChanged); });
    _restoring = false;
    // Cleared once all is applied; up to here a stop leaves the text for ResumeCutRestore.
    save.SetPendingRestore("");
    engine::Log::Write(Tag, "the cloud copy was restored (v " + std::to_string(state.Version) + ")");
}

void PlayServiceController::ResumeCutRestore() {
    if (!ListReady()) return;
    SaveManager& save = *ManagerSingletons->SaveManager();
    const std::string pending = save.PendingRestore();
    if (pending.empty()) return;
    const GameState state(pending);
    if (!state.IsValid()) {
        engine::Log::Error(Tag, "a cut-short restore does not read and is dropped: " + state.Error());
        // Dropped, or the same unreadable text would be tried and refused at each start.
        save.SetPendingRestore("");
        return;
    }
    engine::Log::Write(Tag, "finishing a restore cut short");
    Restore(state);
}

void PlayServiceController::SaveDate() {
    if (_restoring) return; // the restore's own writes; one save follows once it is whole
    if (!IsSignedIn()) return;
    if (!_checked && !_checking) return; // the cloud was not read since the sign-in
    // EndCheck takes its snapshot after the check, so a change made meanwhile is in it and needs
    // no write of its own.
    if (_checking || !ListReady()) return; // the commit that ends the check takes this change
    Commit();
}

void PlayServiceController::Commit() {
    IGamesService* games = _platform ? _platform->Service() : nullptr;
    // Does not look at _checking, as EndCheck itself comes through here; _checked is what shows
    // that the cloud was read since the sign-in.
    if (!games || !IsSignedIn() || !ListReady() || !_checked) return;
    SaveManager& save = *ManagerSingletons->SaveManager();
    const GameState local = LocalSnapshot();
    // Read together with the snapshot, so the answer takes off just what this write carried. With
    // 500 unsynced now and 200 more bought during the write, 700 - 500 leaves 200 for the next
    // commit. If two writes overlap and both carried the 500, the max with 0 stops the second from
    // going below zero.
    const int unsynced = save.UnsyncedBoughtCoins();
    SaveManager* savePtr = &save;
    games->WriteSavedGame(GameState::SavedGameName, local.GetParametersString(), CommitDescription(save.Now()),
                          _platform->OnMain(std::function<void(bool)>([savePtr, unsynced](bool ok) {
                              // The count of unsynced coins stays as it is, so the next commit
                              // carries them again.
                              if (!ok) {
                                  engine::Log::Write(Tag, "the cloud write failed; the next change retries it");
                                  return;
                              }
                              // The coins bought before this commit are in the cloud now.
                              savePtr->SetUnsyncedBoughtCoins(std::max(0, savePtr->UnsyncedBoughtCoins() - unsynced));
                          })));
}

GameState PlayServiceController::LocalSnapshot() const {
    const SaveManager& save = *ManagerSingletons->SaveManager();
    std::vector<std::string> ids;
    // Before the list is ready the snapshot holds foreign packs alone; Commit therefore asks for
    // ListReady first.
    if (ListReady())
        for (const auto& pack : Main->PacksManager()->Packs())
            if (pack && pack->Purchased()) ids.push_back(pack->Id());
    for (const std::string& id : _foreignPacks)
        if (save.GetPurchasedPack(id)) ids.push_back(id);
    return GameState(ids, save);
}

// Adds up the weight of the saved level of each owned pack in the list, and is 0 until the list is
// ready. The tutorial pack and foreign packs do not count.
long long PlayServiceController::Score() const {
    if (!ListReady()) return 0;
    const SaveManager& save = *ManagerSingletons->SaveManager();
    long long score = 0;
    for (const auto& pack : Main->PacksManager()->Packs())
        if (pack && pack->Purchased()) score += GameState::Weight(save.GetCurrentLevelPack(pack->Id()));
    return score;
}

void PlayServiceController::ReportProgress(const std::string& id, double progress, std::function<void(bool)> callback) {
    IGamesService* games = _platform ? _platform->Service() : nullptr;
    if (!games || !IsSignedIn()) return;
    games->ReportAchievement(id, progress);
    // True means the report was handed to the service, not that the service confirmed it. Without
    // a service or a sign-in the callback is not called at all.
    if (callback) callback(true);
}

void PlayServiceController::ReportScore() {
    IGamesService* games = _platform ? _platform->Service() : nullptr;
    if (!games || !IsSignedIn()) return;
    games->ReportScore(LeaderboardId, Score());
}

void PlayServiceController::ShowAchievements() {
    IGamesService* games = _platform ? _platform->Service() : nullptr;
    if (!games || !ManagerSingletons->DialogController) return;
    ::ManagerSingletons* context = ManagerSingletons;
    // The dialog opens when the list arrives, not on the tap. The callback holds the context and
    // not this controller, which it does not need.
    games->LoadAchievements(_platform->OnMain(std::function<void(std::vector<std::pair<std::string, double>>)>(
        [context](std::vector<std::pair<std::string, double>> list) {
            std::string body;
            for (const auto& [id, progress] : list) {
                if (!body.empty()) body += '\n';
                // The achievement's id doubles as its text key, and the cast cuts the fraction
                // off: 66.7 reads "66 %".
                body += context->LocaleString(id) + ": " + std::to_string(static_cast<int>(progress)) + " %";
            }
            if (body.empty()) body = context->LocaleString("achievements_none");
            OpenList(*context, "AchievementsDialog", context->LocaleString("setting_achievements"), body);
        })));
}

void PlayServiceController::ShowLeaderboard() {
    IGamesService* games = _platform ? _platform->Service() : nullptr;
    if (!games || !ManagerSingletons->DialogController) return;
    ::ManagerSingletons* context = ManagerSingletons;
    // Works like ShowAchievements: the dialog waits for the answer, and a player without a score
    // is shown 0.
    games->LoadScore(LeaderboardId, _platform->OnMain(std::function<void(std::optional<long long>)>(
                                        [context](std::optional<long long> score) {
                                            const std::string body =
                                                context->LocaleStringParam("leaderboard_score",
                                                                           std::to_string(score.value_or(0)));
                                            OpenList(*context, "LeaderboardDialog",
                                                     context->LocaleString("setting_leaderboard"), body);
                                        })));
}
