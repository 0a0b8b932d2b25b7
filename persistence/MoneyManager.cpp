/*
 * Changes the coin balance through SaveManager, which holds the stored value; no copy is kept
 * here. Write stores the number and then raises OnMoneyUpdate, and the public methods decide
 * whether a cloud-save request follows.
 */
#include "persistence/MoneyManager.h"

#include <algorithm>
#include <climits>

#include "engine/Log.h"
#include "engine/Prefs.h"
#include "persistence/SaveManager.h"

MoneyManager::MoneyManager(SaveManager& saveManager) : _saveManager(saveManager) {}

int MoneyManager::Money() const { return _saveManager.MoneyAmount(); }

namespace {
int Clamped(int64_t money) {
    const int64_t clamped = std::clamp<int64_t>(money, INT_MIN, INT_MAX);
    if (clamped != money) engine::Log::Error("MoneyManager", "balance out of range, clamped: " + std::to_string(money));
    return static_cast<int>(clamped);
}
} // namespace

void MoneyManager::Write(int64_t money) {
    _saveManager.WriteMoneyAmount(Clamped(money));
    OnMoneyUpdate.Invoke();
}

bool MoneyManager::AddCoinsWith(int64_t coins, const std::function<bool()>& alsoWrite) {
    const int64_t next = int64_t{Money()} + coins;
    // alsoWrite runs first, so its refusal ends the transaction before the balance is touched. The
    // event and the cloud request wait for the outcome, so listeners are not told of a cancelled
    // change.
    const bool written = _saveManager.Prefs().WriteTogether([&] {
        if (alsoWrite && !alsoWrite()) return false;
        _saveManager.WriteMoneyAmount(Clamped(next)); // a failed write fails the transaction
        return true;
    });
    if (!written) return false;
    OnMoneyUpdate.Invoke();
    _saveManager.RequestCloudSave();
    return true;
}

void MoneyManager::SetMoney(int64_t money) {
    Write(money);
    _saveManager.RequestCloudSave();
}

void MoneyManager::SetMoneyNotSaveDate(int64_t money) { Write(money); }

void MoneyManager::AddBoughtCoins(int64_t coins) {
    if (coins <= 0) return;
    // The record is written before SetMoney requests the cloud save, and its sum is capped at
    // INT_MAX.
    const int64_t unsynced = std::clamp<int64_t>(int64_t{_saveManager.UnsyncedBoughtCoins()} + coins, 0, INT_MAX);
    _saveManager.SetUnsyncedBoughtCoins(static_cast<int>(unsynced));
    SetMoney(int64_t{Money()} + coins);
}
