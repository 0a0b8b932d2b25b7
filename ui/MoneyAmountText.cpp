/*
 * Keeps a label in step with the coin balance: SetMoney subscribes to changes, OnEnable catches up
 * a counter that was inactive at that time, and later changes go through the pulse if there is
 * one.
 */
#include "ui/MoneyAmountText.h"

#include <string>

#include "engine/Text.h"
#include "persistence/MoneyManager.h"
#include "ui/MoneyAnimationController.h"

void MoneyAmountText::SetMoney(MoneyManager* money) {
    _money = money;
    _subscription = money ? money->OnMoneyUpdate.Subscribe([this] { OnMoneyUpdate(); }) : engine::Subscription{};
    // Cleared so that a counter inactive now shows the new balance when it is next enabled.
    _shown = false;
    if (GetNode().ActiveInHierarchy()) ShowNow();
}

std::string MoneyAmountText::Format(int money) { return std::to_string(money); }

void MoneyAmountText::OnEnable() {
    if (!_shown) ShowNow();
}

void MoneyAmountText::ShowNow() {
    if (!_money || !Label) return;
    _shown = true;
    Label->SetText(Format(_money->Money()));
}

void MoneyAmountText::OnMoneyUpdate() {
    if (!_money || !Label) return;
    if (!MoneyAnimation) return ShowNow();
    _shown = true;
    MoneyManager* money = _money;
    engine::Text* label = Label;
    // The peak callback runs later, so it touches the label only while this node still lives.
    std::weak_ptr<void> life = GetNode().Lifetime();
    MoneyAnimation->PlayAnimation([money, label, life] {
        if (!life.expired()) label->SetText(Format(money->Money()));
    });
}
