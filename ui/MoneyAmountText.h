#pragma once
// A coin counter: a label that follows the coin balance. It shows the balance at once when it
// first becomes active, and on every later change it pulses (MoneyAnimationController) and
// sets the label to the balance read at the pulse's peak, so that quick changes in a row
// always end on the latest balance. Several counters may follow the balance at once; each
// stops listening when it is destroyed.
#include "engine/Event.h"
#include "engine/Node.h"

namespace engine {
class Text;
}
class MoneyAnimationController;
class MoneyManager;

class MoneyAmountText : public engine::Component {
public:
    engine::Text* Label = nullptr;
    MoneyAnimationController* MoneyAnimation = nullptr; // null: the label is set at once

    // The balance to follow (it outlives the counter). Shows it at once when active.
    void SetMoney(MoneyManager* money);

    void OnEnable() override;
    // The balance as the label shows it: a plain decimal integer.
    static std::string Format(int money);

private:
    void OnMoneyUpdate();
    void ShowNow();

    MoneyManager* _money = nullptr;
    engine::Subscription _subscription;
    bool _shown = false;
};
