/*
 * Checks how the coin balance is read, stored and announced, on top of a preferences store that
 * can be closed and reopened. The fixture builds a SaveManager over that store and a MoneyManager
 * over that SaveManager. Two subscriptions append to one shared call list, so a test can check
 * that the balance announcement comes before the cloud save request.
 */
#include "persistence/MoneyManager.h"

#include <gtest/gtest.h>

#include <climits>

#include "model/Setting.h"
#include "persistence/DataTestSupport.h"
#include "persistence/SaveManager.h"

namespace {

class MoneyManagerTest : public ::testing::Test {
protected:
    MoneyManagerTest() {
        _setting.moneyStart = 120;
        Restart();
    }
    void Restart() {
        // The MoneyManager goes before the SaveManager it was built on, and both go before the
        // store is reopened beneath them.
        _money.reset();
        _save.reset();
        _prefs.Reopen();
        _save = std::make_unique<SaveManager>(_prefs.Get(), GameClock([] { return std::time_t{1'700'000'000}; }),
                                              &_setting);
        _money = std::make_unique<MoneyManager>(*_save);
        _cloud = _save->OnCloudSaveRequested.Subscribe([this] { _calls.push_back("cloud"); });
        // The balance is read inside the callback, so "update:150" shows that the new value is
        // already readable when listeners hear of it.
        _update = _money->OnMoneyUpdate.Subscribe([this] { _calls.push_back("update:" + std::to_string(_money->Money())); });
    }

    data_test::PrefsFile _prefs;
    Setting _setting;
    std::unique_ptr<SaveManager> _save;
    std::unique_ptr<MoneyManager> _money;
    engine::Subscription _cloud, _update;
    std::vector<std::string> _calls;
};

TEST_F(MoneyManagerTest, FreshInstallHasTheStartingCoins) {
    EXPECT_EQ(_money->Money(), 120);
    EXPECT_FALSE(_prefs.Get().HasKey("_MoneyAmount"));
}

TEST_F(MoneyManagerTest, ChangeIsWrittenAnnouncedThenCloudSaved) {
    _money->SetMoney(_money->Money() + 30);
    EXPECT_EQ(_calls, (std::vector<std::string>{"update:150", "cloud"}));
    EXPECT_EQ(_prefs.Get().GetInt("_MoneyAmount", -1), 150);

    _calls.clear();
    _money->SetMoneyNotSaveDate(40);  // applying a cloud snapshot
    EXPECT_EQ(_calls, (std::vector<std::string>{"update:40"}));

    Restart();
    EXPECT_EQ(_money->Money(), 40);
}

TEST_F(MoneyManagerTest, ListenersAreCalledInOrderAndNotAfterTheyAreGone) {
    std::vector<int> order;
    auto first = _money->OnMoneyUpdate.Subscribe([&] { order.push_back(1); });
    {
        auto second = _money->OnMoneyUpdate.Subscribe([&] { order.push_back(2); });
        _money->SetMoney(5);
    }
    _money->SetMoney(6);
    // The inner subscription ends with its scope: setting 5 reaches both listeners, setting 6 only
    // the first, hence 1, 2, 1.
    EXPECT_EQ(order, (std::vector<int>{1, 2, 1}));
}

TEST_F(MoneyManagerTest, ABalanceBeyond32BitsIsClampedNotWrapped) {
    _money->SetMoney(int64_t{INT_MAX} + 10);
    EXPECT_EQ(_money->Money(), INT_MAX);
    _money->SetMoney(-5);  // callers keep purchases above zero; the manager stores what it is given
    EXPECT_EQ(_money->Money(), -5);
}

} // namespace
