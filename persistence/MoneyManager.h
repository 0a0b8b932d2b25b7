#pragma once
// The coin balance: one 32-bit integer in the preferences store (_MoneyAmount, default the
// built-in starting coins). Every change is written at once, announced through
// OnMoneyUpdate and, in the ordinary path, followed by a cloud-save request. Callers change
// the balance by reading Money() and setting the sum or difference; they make sure a
// purchase does not drive it below zero.
#include <cstdint>
#include <functional>

#include "engine/Event.h"

class SaveManager;

class MoneyManager {
public:
    explicit MoneyManager(SaveManager& saveManager);
    MoneyManager(const MoneyManager&) = delete;
    MoneyManager& operator=(const MoneyManager&) = delete;

    int Money() const;
    // Writes the balance, raises OnMoneyUpdate, then asks for a cloud save. A value outside
    // the 32-bit range is clamped to it (a sum that overflowed must not wrap around).
    void SetMoney(int64_t money);
    // The same without the cloud save: used when a cloud snapshot is applied.
    void SetMoneyNotSaveDate(int64_t money);
    // Credits coins bought in the store: adds them to the balance (with a cloud save) and to
    // the record of purchases the cloud has not seen yet.
    void AddBoughtCoins(int64_t coins);

    // Adds coins and makes alsoWrite's writes in one storage transaction, so that a kill leaves
    // both or neither (a bonus and the record that it was paid). alsoWrite answering false
    // (nothing is due) or any failed write cancels the whole; then the balance is unchanged
    // and the answer false. On success OnMoneyUpdate is raised and a cloud save requested.
    bool AddCoinsWith(int64_t coins, const std::function<bool()>& alsoWrite);

    // Raised after every write of the balance.
    engine::Event<> OnMoneyUpdate;

private:
    void Write(int64_t money);
    SaveManager& _saveManager;
};
