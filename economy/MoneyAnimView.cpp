/*
 * Animates coins across a layer and pays the balance when they land. AddCoins, SpendACoin and
 * AnimateCoinView all go through Fly, which records a Flight and runs a tween sequence that ends
 * in Land. Land recycles the coin node, credits, runs the callbacks and drops finished flights. A
 * flight can also be ended by SettleFlights, or by the destructor, which credits without
 * callbacks. The Done flag shared by these paths keeps a flight from being paid twice.
 */
#include "economy/MoneyAnimView.h"

#include <algorithm>

#include "engine/Image.h"
#include "engine/Text.h"
#include "engine/NodeTweens.h"
#include "engine/Runtime.h"
#include "engine/Tween.h"
#include "engine/TweenManager.h"
#include "model/Setting.h"
#include "persistence/MoneyManager.h"

// Shared by the coins of one AddCoins call. Remaining counts those not yet landed; the coin that
// brings it to 0 runs OnDone or, if there is none, pays Credit.
struct MoneyAnimView::Group {
    int Remaining = 0;
    int Credit = 0;
    std::function<void()> OnDone;
};

// One coin's trip. Credit is paid for this coin alone, apart from the group's. Coin stays null
// when the flight lands without being animated.
struct MoneyAnimView::Flight {
    engine::Node* Coin = nullptr;
    std::shared_ptr<engine::Tween> Tween;
    std::function<void()> Landed;
    int Credit = 0;
    std::shared_ptr<Group> FromGroup;
    bool Done = false;
};

MoneyAnimView::MoneyAnimView(MoneyManager& money, const Setting& setting, engine::Sprite coin)
    : _money(money), _setting(setting), _coin(std::move(coin)) {
    // Only the move to the background settles the flights; coming back needs no work.
    if (engine::Runtime* rt = engine::Runtime::Current())
        _pause = rt->OnPause.Subscribe([this](bool background) {
            if (background) SettleFlights();
        });
}

MoneyAnimView::~MoneyAnimView() {
    // Coins still in the air are credited; their callbacks belong to a screen that is going.
    int owed = 0;
    for (auto& f : _flights) {
        if (f->Done) continue;
        f->Done = true;
        owed += f->Credit;
        // A group's sum is added once, with its last coin, and only if no OnDone was given to take
        // its place.
        if (f->FromGroup && --f->FromGroup->Remaining == 0 && !f->FromGroup->OnDone) owed += f->FromGroup->Credit;
    }
    if (owed > 0) _money.SetMoney(static_cast<int64_t>(_money.Money()) + owed);
}

void MoneyAnimView::SetAreas(engine::Node* coinIcon, engine::Node* bodyArea, engine::Node* pictureArea) {
    _coinIcon = coinIcon;
    _bodyArea = bodyArea;
    _pictureArea = pictureArea;
    // The areas belong to other nodes, so a lifetime is kept beside each raw pointer and checked
    // before use. An area destroyed later then counts as missing.
    _coinIconLife = coinIcon ? coinIcon->Lifetime() : std::weak_ptr<void>();
    _bodyLife = bodyArea ? bodyArea->Lifetime() : std::weak_ptr<void>();
    _pictureLife = pictureArea ? pictureArea->Lifetime() : std::weak_ptr<void>();
}

engine::Vec2 MoneyAnimView::CounterPosition() const {
    if (_coinIcon && !_coinIconLife.expired()) return _coinIcon->CanvasBounds().Center();
    const engine::Rect r = GetNode().CanvasBounds();
    return {r.Center().x, r.y + r.h - coinSize};
}

engine::Vec2 MoneyAnimView::BodyPosition() const {
    if (_bodyArea && !_bodyLife.expired()) return _bodyArea->CanvasBounds().Center();
    return GetNode().CanvasBounds().Center();
}

void MoneyAnimView::Cue(std::string_view cue) const {
    if (PlaySound) PlaySound(cue);
}

void MoneyAnimView::Credit(int coins) {
    // The sum is made in 64 bits, so a large balance plus a reward cannot overflow int here. Zero
    // leaves the balance untouched.
    if (coins != 0) _money.SetMoney(static_cast<int64_t>(_money.Money()) + coins);
}

engine::Vec2 MoneyAnimView::ToLayer(engine::Vec2 canvas) const { return GetNode().CanvasToLocal(canvas); }

engine::Node& MoneyAnimView::PopCoin() {
    engine::Node* coin = nullptr;
    while (!_pool.empty() && !coin) {
        coin = _pool.back();
        _pool.pop_back();
    }
    if (!coin) {
        coin = &GetNode().AddChild("Coin");
        auto& image = coin->AddComponent<engine::Image>(_coin);
        image.SetRaycastTarget(false);
    }
    // Reused coins go through the same set-up as new ones, so a changed coinSize applies to them
    // as well.
    coin->SetAnchor(GetNode().Pivot());
    coin->SetSize({coinSize, coinSize});
    coin->SetAsLastSibling();
    coin->SetActive(true);
    return *coin;
}

// The node stays a child of the layer, hidden, until PopCoin takes it again.
void MoneyAnimView::PushCoin(engine::Node& coin) {
    coin.SetActive(false);
    _pool.push_back(&coin);
}

int MoneyAnimView::FlightsInAir() const {
    return static_cast<int>(std::count_if(_flights.begin(), _flights.end(), [](const auto& f) { return !f->Done; }));
}

// Callers pass a shared_ptr of their own, not a reference into _flights: a callback may start a
// flight and reallocate that vector, and the erase at the end removes the entry.
void MoneyAnimView::Land(const std::shared_ptr<Flight>& flight) {
    if (flight->Done) return;
    // Set before the callbacks, so that a SettleFlights call made inside one skips this flight.
    flight->Done = true;
    if (flight->Coin) PushCoin(*flight->Coin);
    Cue("CoinsFinish");
    Credit(flight->Credit);
    if (flight->Landed) flight->Landed();
    if (auto group = flight->FromGroup; group && --group->Remaining == 0) {
        if (group->OnDone) group->OnDone();
        else Credit(group->Credit);
    }
    std::erase_if(_flights, [](const auto& f) { return f->Done; });
}

void MoneyAnimView::Fly(engine::Vec2 from, engine::Vec2 to, float delay, std::function<void()> landed, int credit,
                        std::shared_ptr<Group> group, std::string_view flyCue) {
    auto flight = std::make_shared<Flight>();
    flight->Landed = std::move(landed);
    flight->Credit = credit;
    flight->FromGroup = std::move(group);
    // Recorded before the tween manager is looked up, so both the immediate and the animated
    // landing find the flight in the list.
    _flights.push_back(flight);
    engine::TweenManager* tweens = engine::TweenManager::Current();
    if (!tweens) {
        Land(flight); // no frame loop to animate in: the coins land at once
        return;
    }
    engine::Node& coin = PopCoin();
    flight->Coin = &coin;
    coin.SetAnchoredPosition(ToLayer(from));
    // A pooled coin still has the full scale of its last flight, so it is reset for the appear
    // tween to grow it again.
    coin.SetLocalScale(0.f);
    const engine::Vec2 target = ToLayer(to);
    // The flight holds the sequence through Tween; a strong pointer in the callback would close a
    // cycle and keep both alive.
    std::weak_ptr<Flight> weak = flight;
    const std::string cue(flyCue);
    auto seq = tweens->NewSequence();
    seq->AppendInterval(std::max(0.f, delay));
    seq->AppendCallback([this] { Cue("CoinsStarts"); });
    seq->Append(engine::tw::Scale(coin, 1.f, _setting.gameAnimationSettings.durationCoinAppear));
    seq->AppendCallback([this, cue] { Cue(cue); });
    seq->Append(engine::tw::Move(coin, target, flightTime)->SetEase(engine::Ease::InOutQuad));
    seq->AppendCallback([this, weak] {
        if (auto f = weak.lock()) Land(f);
    });
    // Owned by this layer, so the credit runs even if the screen that started it is gone.
    seq->SetTarget(&coin);
    seq->SetOwner(GetNode().Lifetime());
    flight->Tween = seq;
}

void MoneyAnimView::AddCoins(int count, std::function<void()> onDone) {
    if (count <= 0) {
        if (onDone) onDone();
        return;
    }
    // A count of 4 sends one coin and a count of 5 sends five. The number of coins is only for
    // show; the sum below comes from count.
    const int coins = count < MaxCoinsToPushOne ? 1 : CoinsToPush;
    auto group = std::make_shared<Group>();
    // The full number is set before the first Fly, because without a tween manager each coin lands
    // inside that call. Counting up in the loop would finish the group at the first coin.
    group->Remaining = coins;
    // Multiplied in 64 bits and capped at INT32_MAX, so a huge count cannot wrap to a negative
    // credit.
    group->Credit = static_cast<int>(std::min<int64_t>(static_cast<int64_t>(count) * _setting.starToMoney, INT32_MAX));
    group->OnDone = std::move(onDone);
    const float step = _setting.gameAnimationSettings.delayCoinAnimation;
    const engine::Vec2 from = BodyPosition(), to = CounterPosition();
    for (int i = 0; i < coins; ++i) Fly(from, to, step * static_cast<float>(i), {}, 0, group, "CoinsFlytoBars");
    ShowGain(from, group->Credit);
}

void MoneyAnimView::ShowGain(engine::Vec2 fromCanvas, int amount) {
    // "+N" rises from where the coins leave and fades as they reach the counter.
    engine::Node& gain = GetNode().AddChild("Gain");
    gain.SetAnchor(GetNode().Pivot());
    gain.SetSizeDelta({300, 72});
    gain.SetAnchoredPosition(ToLayer(fromCanvas));
    std::string label = std::to_string(amount);
    label.insert(label.begin(), '+');
    auto& text = gain.AddComponent<engine::Text>(std::move(label), 56.f, GainColor);
    text.SetBold(true);
    text.SetWrap(false);
    const float duration = 1.2f;
    engine::tw::MoveY(gain, gain.AnchoredPosition().y + 120, duration);
    // The label can be destroyed with the layer before the fade ends, so its lifetime is checked
    // before the node is used. The fade waits 0.6 s and then takes 0.6 s, ending with the 1.2 s
    // rise.
    std::weak_ptr<void> life = gain.Lifetime();
    engine::Node* node = &gain;
    engine::tw::Fade(text, 0.f, duration * 0.5f)->SetDelay(duration * 0.5f)->OnComplete([life, node] {
        if (!life.expired()) node->Destroy();
    });
}

void MoneyAnimView::SpendACoin(engine::Vec2 finishCanvas, std::function<void()> finish) {
    Fly(CounterPosition(), finishCanvas, 0, std::move(finish), 0, nullptr, "CoinsFlytoField");
}

// Negative coins become 0, so a flight never takes money away.
void MoneyAnimView::AnimateCoinView(engine::Vec2 fromCanvas, float delay, int coins, std::function<void()> landed) {
    Fly(fromCanvas, CounterPosition(), delay, std::move(landed), std::max(0, coins), nullptr, "CoinsFlytoBars");
}

// The limit of four rounds stops callbacks that keep starting new flights from looping here
// forever.
void MoneyAnimView::SettleFlights() {
    // Landing runs callbacks that may start other flights; those land in a later round.
    for (int round = 0; round < 4 && FlightsInAir() > 0; ++round) {
        // A copy is walked because Land erases from _flights and its callbacks may add to it.
        auto flights = _flights;
        for (auto& f : flights) {
            if (f->Done) continue;
            // Stops the tween first, so it cannot go on moving a coin that Land returns to the
            // pool.
            if (f->Tween && f->Tween->IsActive()) f->Tween->Kill(false);
            Land(f);
        }
    }
}
