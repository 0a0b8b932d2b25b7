#pragma once
// The coin flight: coins that pop up and fly to the header's coin counter, crediting the
// balance when they land (level rewards, leftover free taps), and the single coin that flies
// from the counter to the picture when a tap is bought. It lives on a full-screen layer above
// the game screen; coins take no input.
//
// Coins in the air are never lost: going to the background lands them at once, and a view
// destroyed with coins still flying credits them before it goes.
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/Event.h"
#include "engine/Node.h"
#include "engine/Texture.h"

class MoneyManager;
struct Setting;
namespace engine {
class Sequence;
}

class MoneyAnimView : public engine::Component {
public:
    static constexpr int MaxCoinsToPushOne = 5; // below this count one coin flies
    static constexpr int CoinsToPush = 5;       // otherwise this many

    // money and setting belong to the application context and outlive the view.
    MoneyAnimView(MoneyManager& money, const Setting& setting, engine::Sprite coin);
    ~MoneyAnimView() override;

    // The header's coin icon (where coins land), the level-complete body area (where reward
    // coins start) and the picture area. Missing ones fall back to the layer's top centre and
    // centre.
    void SetAreas(engine::Node* coinIcon, engine::Node* bodyArea, engine::Node* pictureArea);

    // A reward flight of count coins: one coin when count is below MaxCoinsToPushOne, else
    // CoinsToPush coins, the i-th leaving after i * delayCoinAnimation. When the last one
    // lands, onDone runs if given; without it the balance grows by count * starToMoney.
    // A "+N" of the coins credited ("Gain", on the layer) rises and fades while they fly.
    void AddCoins(int count, std::function<void()> onDone = {});
    engine::Color GainColor{0.96f, 0.62f, 0.09f, 1.f};
    // One coin from the counter to a canvas point (a bought tap), then finish.
    void SpendACoin(engine::Vec2 finishCanvas, std::function<void()> finish = {});
    // One coin from a canvas point to the counter after delay seconds, crediting coins when it
    // lands, then landed.
    void AnimateCoinView(engine::Vec2 fromCanvas, float delay, int coins, std::function<void()> landed = {});

    // Raised when the level flow reports a solved level (AnimSuccess): the mode panels pay out.
    engine::Event<> OnAnimSuccess;
    void AnimSuccess() { OnAnimSuccess.Invoke(); }

    // Lands every coin in the air now (credits and callbacks run).
    void SettleFlights();
    int FlightsInAir() const;

    float flightTime = 0.55f;
    float coinSize = 56.f;
    // Sound cues: "CoinsStarts", "CoinsFlytoBars", "CoinsFlytoField", "CoinsFinish".
    std::function<void(std::string_view cue)> PlaySound;

    engine::Vec2 CounterPosition() const;
    engine::Vec2 BodyPosition() const;

private:
    struct Group;
    struct Flight;
    engine::Node& PopCoin();
    void PushCoin(engine::Node& coin);
    void Fly(engine::Vec2 from, engine::Vec2 to, float delay, std::function<void()> landed, int credit,
             std::shared_ptr<Group> group, std::string_view flyCue);
    void Land(const std::shared_ptr<Flight>& flight);
    void Credit(int coins);
    void Cue(std::string_view cue) const;
    engine::Vec2 ToLayer(engine::Vec2 canvas) const;
    void ShowGain(engine::Vec2 fromCanvas, int amount);

    MoneyManager& _money;
    const Setting& _setting;
    engine::Sprite _coin;
    engine::Node* _coinIcon = nullptr;
    engine::Node* _bodyArea = nullptr;
    engine::Node* _pictureArea = nullptr;
    std::weak_ptr<void> _coinIconLife, _bodyLife, _pictureLife;
    std::vector<engine::Node*> _pool;
    std::vector<std::shared_ptr<Flight>> _flights;
    engine::Subscription _pause;
};
