#pragma once
// The praise banner of a solved word ("Game/Praise"): a coloured ribbon over the foot of the
// picture card with a random cheer ("Game/Praise/Front/Text") and an info line
// ("Game/Praise/Front/Info"), turning lights behind it ("Game/Praise/Lights") and a burst of
// sparks ("Game/Praise/Particles"). Hidden (scale 0, inactive) while a level is played; on
// the solved word it grows in over animDuration, the lights flare and shrink away again.
// A level that pays a stage bonus gets the event cheer, its own colour and the number of
// solved levels in its info line. The banner takes no taps.
//
// PraisePositionController moves its listed elements, on every solved word, from where they
// were built by half of the free height below the answer's letters.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Event.h"
#include "engine/Math.h"
#include "engine/Node.h"

namespace engine {
class Image;
class Text;
class Texture;
} // namespace engine
class GameController;
class ManagerSingletons;
class UiBuilder;

class PraiseView : public engine::Component {
public:
    // Builds the banner under parent (the game screen) and its view, hidden.
    static PraiseView& Build(engine::Node& parent, UiBuilder& ui, const std::string& name = "Praise");

    // Scene-wired.
    engine::Text* praiseText = nullptr;
    engine::Text* infoText = nullptr;
    engine::Node* lights = nullptr;
    engine::Image* frontImage = nullptr;
    engine::Node* particles = nullptr;
    float animDuration = 0.5f;
    float animTime = 1.f;
    float rotationSpeed = 10.f; // degrees per second of game time
    engine::Color commonPraiseColor;
    engine::Color eventPraiseColor;
    engine::Color startColor; // the front's colour while it starts to grow

    // Whether the solved level pays a stage bonus (the stage rewards); none until they exist.
    std::function<bool(int levelNumber)> IsStageReward;

    void Bind(GameController& controller, ManagerSingletons& context);
    void OnGameSuccess();
    void Hide();
    bool IsShown() const;

    void Update(const engine::FrameTime& time) override;

private:
    void PlayParticles();

    GameController* _controller = nullptr;
    ManagerSingletons* _context = nullptr;
    std::shared_ptr<engine::Texture> _lightsTexture;
    engine::Subscriptions _subscriptions;
};

class PraisePositionController : public engine::Component {
public:
    // The elements to move; their positions are remembered here.
    void SetToReposition(std::vector<engine::Node*> nodes);
    // The free height is read from the flow's answer row on each solved word.
    void Bind(GameController& controller);
    void OnGameSuccess();
    const std::vector<engine::Node*>& ToReposition() const { return _toReposition; }

private:
    std::vector<engine::Node*> _toReposition;
    std::vector<engine::Vec2> _positions;
    GameController* _controller = nullptr;
    engine::Subscriptions _subscriptions;
};
