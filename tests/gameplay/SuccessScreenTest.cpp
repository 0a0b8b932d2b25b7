// The success screen's continue button on the headless game: the bonus-video form and the
// plain form.
#include "ads/AdsManager.h"
#include "e2e/FlowHarness.h"
#include "engine/Button.h"
#include "engine/Image.h"
#include "engine/Text.h"
#include "gameplay/ContinueButtonController.h"
#include "gameplay/SkipRewardButtonView.h"

namespace {
using namespace flow_test;

// Each test decides what the button has to offer, through GetAdReward and the ads script settings,
// before the level is solved, and then checks where a tap leads by comparing level number and
// balance. OpenPack comes first because the script can only solve a level that has been built.
class SuccessScreen : public FlowHarness {
protected:
    ContinueButtonController& Bonus() {
        return *h.Find("Game/Continue")->GetComponent<ContinueButtonController>();
    }
    // The 2.5 second wait lets the screen settle before a caller looks at it. A failed ASSERT in
    // here returns from this helper only, not from the test that called it.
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
    // rfind with position 0 tests for a prefix, so whatever follows "+3" on the label is accepted.
    EXPECT_EQ(h.TextAt("Game/Continue/Label").rfind("+3", 0), 0u) << h.TextAt("Game/Continue/Label");
    Shot("success_bonus.png");
    // Both values are read after solving and before the tap, so the differences checked below come
    // from the taps alone.
    const int before = Saves().MoneyAmount();
    const int level = F().LevelNumber;
    h.Tap("Game/Continue");
    // Half a second outlasts the 0.3 second video, so its reward has arrived by the next check.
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
    // Each case lacks one of the two conditions, a video or a bonus, and either gap alone must
    // give the plain button.
    for (Case c : {Case{"none", true}, Case{"available", false}}) {
        // Only the first round opens the pack; the second plays on in the level that the first
        // round's tap has built.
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
        // Without this, the success recorded in this round could satisfy the check in the next
        // SolveLevel.
        events.clear();
    }
}

TEST_F(SuccessScreen, TheSkipButtonContinuesWithoutTheVideo) {
    OpenPack("animals");
    Bonus().GetAdReward = [](int) { return std::optional<int>(2); };
    Script("set ads.rewarded available\n");
    SolveLevel();
    // Together with the wait in SolveLevel this gives the skip button four seconds, as it takes no
    // taps until its delay has passed.
    h.Seconds(1.5);
    const int level = F().LevelNumber;
    const int before = Saves().MoneyAmount();
    h.Tap("Game/Skip");
    ASSERT_TRUE(h.RunUntil([this] { return F().IsLevelBuilt(); }, 5));
    EXPECT_EQ(F().LevelNumber, level + 1);
    EXPECT_EQ(Saves().MoneyAmount(), before);
}

TEST_F(SuccessScreen, TheSkipButtonFadesInAfterItsDelayEveryTimeItShows) {
    for (int round = 0; round < 2; ++round) {
        if (!F().IsLevelBuilt()) OpenPack("animals");
        Bonus().GetAdReward = [](int) { return std::optional<int>(2); };
        Script("set ads.rewarded available\n");
        // SolveLevel is not used here, since its wait would eat into the delay being measured.
        Script("solve\n");
        ASSERT_TRUE(Fired("success"));
        engine::Node& skip = *h.Find("Game/Skip");
        auto& view = *skip.GetComponent<SkipRewardButtonView>();
        auto alphas = [&] { return std::pair{view.image->GetColor().a, view.label->GetColor().a}; };
        ASSERT_TRUE(skip.ActiveSelf());
        EXPECT_EQ(h.TextAt("Game/Skip/Label"), "Free");
        EXPECT_EQ(alphas(), (std::pair{0.f, 0.f})) << "round " << round;
        EXPECT_FALSE(view.button->Interactable());
        h.Seconds(view.animDelay - 0.1);
        EXPECT_EQ(alphas(), (std::pair{0.f, 0.f}));
        EXPECT_FALSE(view.button->Interactable()) << "no skipping before it shows";
        // The first 0.1 finishes the delay, so this stops halfway through the fade. A straight
        // fade would stand at 0.5; the wide bounds accept an eased one too.
        h.Seconds(0.1 + view.animDuration / 2);
        EXPECT_TRUE(view.button->Interactable());
        EXPECT_GT(alphas().first, 0.2f);
        EXPECT_LT(alphas().first, 0.95f);
        EXPECT_FLOAT_EQ(alphas().first, alphas().second) << "label and picture fade together";
        h.Seconds(view.animDuration / 2 + 0.05);
        EXPECT_EQ(alphas(), (std::pair{1.f, 1.f}));
        EXPECT_FLOAT_EQ(skip.LocalScale().x, 1.f) << "it fades; it does not grow";
        if (round == 0) Shot("success_skip.png");
        const int level = F().LevelNumber;
        h.Tap("Game/Skip");
        ASSERT_TRUE(h.RunUntil([this] { return F().IsLevelBuilt(); }, 5));
        EXPECT_EQ(F().LevelNumber, level + 1);
        EXPECT_FALSE(skip.ActiveSelf());
        EXPECT_EQ(alphas(), (std::pair{0.f, 0.f})) << "hidden, it is transparent again";
        h.Seconds(1);
        events.clear();
    }
}

} // namespace
