#pragma once
// Fills the game screen's areas for the level flow and wires it into the game:
//   Game/Picture     the picture card (Card, its shadow) and the picture with its cover
//                    (Game/Picture/Image; one unit per cover pixel, from its lower-left corner)
//   Game/Progress    the reveal mode's tap-progress panel
//   Game/Answer      the answer row (Game/Answer/Top/Slot0 ..., Game/Answer/Bottom/...)
//   Game/Chars       the letter grid (Game/Chars/Tile0 ..., the back tile Game/Chars/Back)
//   Game/Continue    the success screen's continue button
//   Game/CoinLayer   the coin flights (takes no taps)
// The level flow (GameController) lives on the game screen's node, registers itself with the
// application context and joins the start-up walk. The picture needs the coin balance and the
// remote values, which the context makes in its own set-up, so it is built by a service
// installer of the context, just before the level flow's set-up.
#include <memory>
#include <string>

#include "engine/Event.h"
#include "engine/Node.h"
#include "ui/GamePart.h"

class GameController;
class ILevelPicture;
class ManagerSingletons;
class ModesSetting;
class MoneyAnimView;
class PictureController;

class GameScreenBuilder : public engine::Component {
public:
    // The level flow's part of the main scene.
    static GamePart Part();
    // Builds the game screen's content and the level flow on a game screen node.
    static GameScreenBuilder& Build(GamePartScene& scene);

    GameScreenBuilder();
    ~GameScreenBuilder() override;

    GameController* Controller() const { return _controller; }
    PictureController* Picture() const { return _picture; }
    MoneyAnimView* MoneyAnim() const { return _moneyAnim; }
    ModesSetting* Modes() const { return _modes.get(); }

    // The interface text of a key; English where the string tables have none yet.
    static std::string Text(const ManagerSingletons& context, const std::string& key);

private:
    class PictureAdapter;
    void BuildPicture(ManagerSingletons& context);

    GameController* _controller = nullptr;
    PictureController* _picture = nullptr;
    MoneyAnimView* _moneyAnim = nullptr;
    std::unique_ptr<ModesSetting> _modes;
    std::unique_ptr<ILevelPicture> _levelPicture;
    engine::Subscriptions _subscriptions;
};
