#pragma once
// Plugs the weekly event and the stage rewards into the game. On the main screen it makes the
// event controller when the pack list loads (the event pack becomes the first owned card),
// shows the week's countdown ("Face/EventBadge/EventTimer") and reveal mode ("Face/EventModeBadge/EventMode") on that
// card, hands finished downloads and new remote values to the event, and re-decides the
// event on a tap of its card in a new week. On the game screen it tells the level flow which
// pack is the event's, in which mode and from which plan it plays, pays stage bonuses when a
// level is solved (credited at once; the coin flight only shows them) and lets the praise
// banner show the stage-bonus cheer. The event card's progress panel shows the milestones
// (EventProgressView) and the week's promotion with its time left (EventPromotionView).
#include <memory>
#include <vector>

#include "engine/Event.h"
#include "engine/Node.h"
#include "events/LoadEventJson.h"
#include "ui/GamePart.h"

class EventProgressView;
class EventPromotionView;
class GameController;
class GameScreenBuilder;
class MainController;
class ManagerSingletons;
class MoneyAnimView;
class StageRewardController;
class WeeklyEventController;
namespace engine {
class ScriptRunner;
}

class WeeklyEventPart : public engine::Component {
public:
    static GamePart Part();

    ~WeeklyEventPart() override;

    WeeklyEventController* Event() const { return _event.get(); }
    StageRewardController* StageRewards() const { return _stageRewards.get(); }
    // The running game's part, or null.
    static WeeklyEventPart* Current();
    // "set event.week on|next|off": the developer's debug week, from a script.
    static void RegisterScriptCommands(engine::ScriptRunner& runner);

    // Refreshes the card's countdown and mode texts now.
    void RefreshCard();
    // Refreshes the promotion block of the event card's progress panel now.
    void RefreshPromotion();
    void Update(const engine::FrameTime& time) override;

private:
    void Bind(ManagerSingletons& context, MainController& main, GameController* flow, GameScreenBuilder* gameScreen);
    void PayStageReward();
    void RefreshNextOldPack();
    void ShowProgress(bool shown);

    ManagerSingletons* _context = nullptr;
    MainController* _main = nullptr;
    GameController* _flow = nullptr;
    MoneyAnimView* _coins = nullptr;
    std::unique_ptr<WeeklyEventController> _event;
    std::unique_ptr<StageRewardController> _stageRewards;
    EventProgressView* _progress = nullptr;
    EventPromotionView* _promotion = nullptr;
    std::vector<LoadEventJson::PackInfo> _refreshQueue;
    double _nextRefresh = 1;
    engine::Subscriptions _subscriptions;
};
