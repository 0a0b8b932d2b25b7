// The praise banner and the rate-prompt relay on the headless game.
#include "e2e/FlowHarness.h"
#include "engine/Image.h"
#include "gameplay/GameStateListener.h"
#include "gameplay/PraiseView.h"
#include "localization/LocalizeManager.h"

namespace {
using namespace flow_test;

// Compares with a small tolerance because the channels are floats; alpha is left out.
bool SameColor(engine::Color a, engine::Color b) {
    return std::abs(a.r - b.r) < 0.01f && std::abs(a.g - b.g) < 0.01f && std::abs(a.b - b.b) < 0.01f;
}

class PraiseFlow : public FlowHarness {
protected:
    // Looks the component up on every call instead of keeping a pointer, so it also works after a
    // test has started the game anew. The node has to exist, as the result is dereferenced
    // unchecked.
    PraiseView& Praise() { return *h.Find("Game/Praise")->GetComponent<PraiseView>(); }
    GameStateListener& Relay() { return *h.Find("Game/Hints")->GetComponent<GameStateListener>(); }
    // The wait gives the solve and the banner's animation time to finish before the test looks at
    // them.
    void SolveLevel() {
        Script("solve\nwait 2.5\n");
        ASSERT_TRUE(Fired("success"));
    }
    // The level number is read before the tap, so the wait ends only when the following level is
    // built. Clearing events keeps this level's success from satisfying the check in the next
    // SolveLevel.
    void ContinueToNext() {
        const int level = F().LevelNumber;
        h.Tap("Game/Continue");
        ASSERT_TRUE(h.RunUntil([this, level] { return F().IsLevelBuilt() && F().LevelNumber == level + 1; }, 5));
        h.Seconds(1);
        events.clear();
    }
};

TEST_F(PraiseFlow, ASolvedWordShowsARandomCheerAndTheNextLevelHidesIt) {
    OpenPack("animals");
    EXPECT_FALSE(h.Find("Game/Praise")->ActiveSelf());
    // The last variant of each list.
    h.Context().LocalizeManager()->SetRandom([] { return 0.999; });
    struct Case {
        bool stage;
        std::string text, info;
    };
    for (const Case& c : {Case{false, "Super!", "You guessed the word!"},
                          Case{true, "Incredible!", ""}}) {
        const int level = F().LevelNumber;
        // Captures by value because the callback stays installed after this pass of the loop, when
        // c and level are gone.
        Praise().IsStageReward = [c, level](int n) { return c.stage && n == level; };
        SolveLevel();
        EXPECT_TRUE(Praise().IsShown()) << c.text;
        EXPECT_EQ(h.TextAt("Game/Praise/Front/Text"), c.text);
        // Level numbers start at 0, so the banner counts one more: solving level 1 reads "2
        // levels".
        const std::string info = c.stage ? "You’ve solved " + std::to_string(level + 1) + " levels! Here’s a bonus!"
                                         : c.info;
        EXPECT_EQ(h.TextAt("Game/Praise/Front/Info"), info);
        EXPECT_TRUE(SameColor(Praise().frontImage->GetColor(),
                              c.stage ? Praise().eventPraiseColor : Praise().commonPraiseColor));
        // Without this the colour check above would prove nothing, since equal colours would match
        // in both cases.
        EXPECT_FALSE(SameColor(Praise().commonPraiseColor, Praise().eventPraiseColor));
        // The lights have flared and gone; the banner stays.
        EXPECT_LT(Praise().lights->LocalScale().x, 0.01f);
        ContinueToNext();
        EXPECT_FALSE(h.Find("Game/Praise")->ActiveSelf()) << "hidden when the next level starts";
        EXPECT_EQ(Praise().GetNode().LocalScale().x, 0.f);
    }
}

TEST_F(PraiseFlow, TheBannerSitsByTheLettersAndHidesWhenThePlayerLeaves) {
    OpenPack("animals");
    engine::Node& node = Praise().GetNode();
    // A copy of the position before any banner was shown; both later checks measure from it.
    const engine::Vec2 built = node.AnchoredPosition();
    SolveLevel();
    // The banner moves by half of the letters' bottom offset, and only vertically.
    const float offset = F().AnswerController->LettersBottomOffset() / 2;
    EXPECT_FLOAT_EQ(node.AnchoredPosition().y, built.y + offset);
    EXPECT_FLOAT_EQ(node.AnchoredPosition().x, built.x);
    h.Step(10);
    EXPECT_NE(Praise().lights->Rotation(), 0.f) << "the lights turn while the banner shows";
    ContinueToNext();
    SolveLevel(); // moved from where it was built, not from where it last was
    // Had the second move started from the first one's result, the offsets would have added up and
    // this would fail.
    EXPECT_FLOAT_EQ(node.AnchoredPosition().y, built.y + F().AnswerController->LettersBottomOffset() / 2);
    Script("back\nwait 1.5\n");
    EXPECT_FALSE(node.ActiveSelf());
}

TEST_F(PraiseFlow, TheRatePromptHearsOfEachLevelSolvedOutsideTheTutorialPack) {
    std::vector<int> told;
    // Kept as a function because StartGame is called twice and the callback has to be set on the
    // relay of the game then running.
    auto listen = [this, &told] {
        Relay().CompleteLevel = [&told](int count) {
            told.push_back(count);
            // Returning false declines the prompt, so WantsPrompt must still be false at the end.
            return false;
        };
    };
    StartGame(true);
    ASSERT_TRUE(h.RunUntil([this] { return F().IsLevelBuilt(); }, 10));
    h.Seconds(1);
    ASSERT_TRUE(F().IsTutorialPack);
    listen();
    SolveLevel();
    EXPECT_TRUE(told.empty()) << "a tutorial level does not count";
    EXPECT_EQ(Relay().CompletedLevels(), 0);

    StartGame(false);
    listen();
    OpenPack("animals");
    ASSERT_FALSE(F().IsTutorialPack);
    SolveLevel();
    ContinueToNext();
    SolveLevel();
    // The count starts at 1 with the first animals level, so the tutorial level solved earlier
    // left no trace in it.
    EXPECT_EQ(told, (std::vector<int>{1, 2}));
    EXPECT_FALSE(Relay().WantsPrompt());

    int interstitials = 0;
    engine::Event<> aboutToShow;
    Relay().ShowInterstitial = [&interstitials] { ++interstitials; };
    // Connects the relay to an outside event; one Invoke must reach ShowInterstitial exactly once.
    Relay().ListenInterstitial(aboutToShow);
    aboutToShow.Invoke();
    EXPECT_EQ(interstitials, 1);
}

} // namespace
