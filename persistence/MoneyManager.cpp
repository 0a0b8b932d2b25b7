#include "persistence/MoneyManager.h"

#include <algorithm>
#include <climits>

#include "engine/Log.h"
#include "persistence/SaveManager.h"

MoneyManager::MoneyManager(SaveManager& saveManager) : _saveManager(saveManager) {}

int MoneyManager::Money() const { return _saveManager.MoneyAmount(); }

void MoneyManager::Write(int64_t money) {
    const int64_t clamped = std::clamp<int64_t>(money, INT_MIN, INT_MAX);
    if (clamped != money) engine::Log::Error("MoneyManager", "balance out of range, clamped: " + std::to_string(money));
    _saveManager.WriteMoneyAmount(static_cast<int>(clamped));
    OnMoneyUpdate.Invoke();
}

void MoneyManager::SetMoney(int64_t money) {
    Write(money);
    _saveManager.RequestCloudSave();
}

void MoneyManager::SetMoneyNotSaveDate(int64_t money) { Write(money); }

void MoneyManager::AddBoughtCoins(int64_t coins) {
    if (coins <= 0) return;
    const int64_t unsynced = std::clamp<int64_t>(int64_t{_saveManager.UnsyncedBoughtCoins()} + coins, 0, INT_MAX);
    _saveManager.SetUnsyncedBoughtCoins(static_cast<int>(unsynced));
    SetMoney(int64_t{Money()} + coins);
}
