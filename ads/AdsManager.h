#pragma once
// The advertising layer as the game screen sees it: whether a rewarded placement can show now
// and showing it. It goes to the ad-mediation service; until the orchestration with its unit
// ids and reloads is in, a scripted stand-in can take the service's place for the rewarded
// video ("set ads.rewarded available|none|service", "set ads.rewarded.result complete|fail"),
// so the video hint and the level-complete bonus can be played through.
//
// Results always arrive on the main thread, on a later turn than the call.
#include <functional>
#include <memory>
#include <string>

namespace engine {
class ScriptRunner;
}
class IAdsService;

class AdsManager {
public:
    // Rewarded placements of the game screen.
    static constexpr const char* RewardedHintGameScreen = "rewarded_hint_gamescreen";
    static constexpr const char* RewardedLevelComplete = "rewarded_level_complete";

    // How the rewarded video is answered.
    enum class RewardedSource { Service, StandInAvailable, StandInNone };

    // service may be null (no video can show). post hands an action to the main thread's
    // next turn; null runs it on the engine's queue.
    AdsManager(IAdsService* service, std::function<void(std::function<void()>)> post = {});
    ~AdsManager();
    AdsManager(const AdsManager&) = delete;
    AdsManager& operator=(const AdsManager&) = delete;

    // A rewarded video of the placement can be shown now (never while one is on screen).
    bool CanShow(const std::string& placement) const;
    // Shows a rewarded placement. success runs when it was watched to its end; failed when it
    // could not show or was closed early. Exactly one of them runs, once.
    void Show(const std::string& placement, std::function<void()> success, std::function<void()> failed = {});
    bool IsShowing() const { return _showing; }
    // Heard after every rewarded video watched to its end (the games service's achievement).
    std::function<void()> OnRewardedWatched;

    // The stand-in.
    void SetRewardedSource(RewardedSource source) { _source = source; }
    RewardedSource GetRewardedSource() const { return _source; }
    void SetStandInCompletes(bool completes) { _standInCompletes = completes; }
    // Rewarded shows asked for (any source), for tests.
    int ShowCount() const { return _showCount; }

    // The setters "ads.rewarded" and "ads.rewarded.result" (they steer the running game's
    // manager when the script runs).
    static void RegisterScriptCommands(engine::ScriptRunner& runner);
    // The running game's manager, or null.
    static AdsManager* Current();

private:
    void Finish(bool rewarded, std::function<void()> success, std::function<void()> failed);
    void Post(std::function<void()> action);

    IAdsService* _service;
    std::function<void(std::function<void()>)> _post;
    RewardedSource _source = RewardedSource::Service;
    bool _standInCompletes = true;
    bool _showing = false;
    int _showCount = 0;
    std::shared_ptr<int> _life = std::make_shared<int>(0);
};
