// The success screen's continue button on the headless game: the bonus-video form and the
// plain form.
#include "ads/AdsManager.h"
#include "e2e/FlowHarness.h"
#include "gameplay/ContinueButtonController.h"

namespace {
using namespace flow_test;

class SuccessScreen : public FlowHarness {
protected:
    ContinueButtonController& Bonus() {
        return *h.Find("Game/Continue")->GetComponent<ContinueButtonController>();
    }
    void SolveLevel() {
        Script("solve\nwait 2.5\n");
        ASSERT_TRUE(Fired("success"));
    }
};

TEST_F(SuccessScreen, WithAVideoAndABonusTheFirstTapPlaysTheVideoAndTheSecondContinues) {
    OpenPack("animals");
    Bonus().GetAdReward = [](int) { return std::optional<int>(3); };
    Script("set ads.duration 0.3\nset ads.rewarded available\n"); // a short video, watched to its end
    SolveLevel();
    EXPECT_TRUE(Bonus().IsRewarded());
    EXPECT_EQ(h.TextAt("Game/Continue/Label").rfind("+3", 0), 0u) << h.TextAt("Game/Continue/Label");
    Shot("success_bonus.png");
    const int before = Saves().MoneyAmount();
    const int level = F().LevelNumber;
    h.Tap("Game/Continue");
    h.Seconds(0.5);
    EXPECT_EQ(F().LevelNumber, level) << "the first tap only plays the video";
    EXPECT_EQ(Saves().MoneyAmount(), before + 3);
    EXPECT_FALSE(Bonus().IsRewarded());
    h.Tap("Game/Continue");
    ASSERT_TRUE(h.RunUntil([this] { return F().IsLevelBuilt(); }, 5));
    EXPECT_EQ(F().LevelNumber, level + 1);
    h.Seconds(3);
    EXPECT_EQ(Saves().MoneyAmount(), before + 3) << "the coin flight shows the bonus without paying it again";
}

TEST_F(SuccessScreen, WithoutAVideoOrWithoutABonusTheButtonContinuesAtOnce) {
    struct Case {
        const char* ads;
        bool bonus;
    };
    for (Case c : {Case{"none", true}, Case{"available", false}}) {
        if (!F().IsLevelBuilt()) OpenPack("animals");
        Bonus().GetAdReward = [c](int) { return c.bonus ? std::optional<int>(3) : std::nullopt; };
        Script(std::string("set ads.rewarded ") + c.ads + "\n");
        SolveLevel();
        EXPECT_FALSE(Bonus().IsRewarded()) << c.ads;
        EXPECT_FALSE(h.Find("Game/Skip")->ActiveSelf());
        const int level = F().LevelNumber;
        h.Tap("Game/Continue");
        ASSERT_TRUE(h.RunUntil([this] { return F().IsLevelBuilt(); }, 5));
        EXPECT_EQ(F().LevelNumber, level + 1) << c.ads;
        h.Seconds(1); // the next grid has grown in
        events.clear();
    }
}

TEST_F(SuccessScreen, TheSkipButtonContinuesWithoutTheVideo) {
    OpenPack("animals");
    Bonus().GetAdReward = [](int) { return std::optional<int>(2); };
    Script("set ads.rewarded available\n");
    SolveLevel();
    h.Seconds(1.5);
    const int level = F().LevelNumber;
    const int before = Saves().MoneyAmount();
    h.Tap("Game/Skip");
    ASSERT_TRUE(h.RunUntil([this] { return F().IsLevelBuilt(); }, 5));
    EXPECT_EQ(F().LevelNumber, level + 1);
    EXPECT_EQ(Saves().MoneyAmount(), before);
}

} // namespace
