// The Clicks mode on the hidden picture, end to end inside one screen: free and paid taps,
// the holes they open, the markers, the tap save string, resuming, the purchase flows and
// the level-end payout.
#include "PictureSceneSupport.h"

#include "engine/ImageCodec.h"
#include "engine/InputSystem.h"
#include "picture/modes/ProgressStepView.h"
#include "picture/PrimitiveDrawer.h"

using namespace picture_test;
using Type = ImageClickInfo::Type;

TEST_F(PictureScene, FreeTapsThenAPaidTapWithItsBiggerHole) {
    StartLevel();
    ASSERT_TRUE(Clicks());
    EXPECT_EQ(Cover().Width(), 512);
    EXPECT_EQ(pictureNode->Size().x, 512);
    EXPECT_EQ(Lit(), 3);
    money->SetMoney(10);

    Tap(100, 100);
    // Radius 60 with a rim of 20: open to 40 around the tap point, covered beyond 60.
    EXPECT_EQ(Cover().GetPixelAlpha(100, 100), 0);
    EXPECT_EQ(Cover().GetPixelAlpha(139, 100), 0);
    EXPECT_EQ(Cover().GetPixelAlpha(161, 100), 255);
    EXPECT_EQ(Lit(), 2);
    EXPECT_EQ(TapState(), "1");
    Tap(100, 100); // the same spot: nothing new opens, the tap still counts
    Tap(400, 400);
    EXPECT_EQ(Lit(), 0);
    EXPECT_EQ(TapState(), "3");
    EXPECT_EQ(rec.Taps.size(), 3u);
    EXPECT_EQ(rec.Taps.back().FreeClicksLeft, "0"); // the last free tap already counted
    EXPECT_EQ(rec.Taps.back().PackId, "animals");
    EXPECT_EQ(rec.Taps.back().ClickType, Type::Free);

    // The fourth tap costs 10 coins: exactly the balance.
    Tap(256, 256);
    EXPECT_EQ(money->Money(), 0);
    ASSERT_EQ(rec.Spent.size(), 1u);
    EXPECT_EQ(rec.Spent[0], (std::pair<std::string, int>{"tapHintUse", 10}));
    EXPECT_EQ(rec.Taps.back().ClickType, Type::Paid);
    EXPECT_EQ(Cover().GetPixelAlpha(256 + 150, 256), 0); // bigRadius 200 with rim 20
    EXPECT_EQ(TapState(), "3");                          // paid taps are not in the count form
    EXPECT_FALSE(Hidden().IsBlocked());
    Seconds(1.5);
    EXPECT_EQ(moneyAnim->FlightsInAir(), 0); // the spent coin flew to the picture
}

TEST_F(PictureScene, ShortOfCoinsGetsTheVideoOrTheOffer) {
    StartLevel(std::string(), "animals");
    for (int i = 0; i < 3; ++i) Tap(50.f + 100 * i, 50);
    money->SetMoney(5);

    // Ads on and an ad ready: the video dialog; watching it pays the tap.
    saves->SetActivityAppodeal(true);
    adReady = true;
    Tap(300, 300);
    EXPECT_EQ(rec.VideoDialogs, 1);
    EXPECT_TRUE(Hidden().IsBlocked());
    // A press while the dialog is open starts no second purchase.
    std::vector<bool> unclicks;
    engine::Subscription s = Hidden().OnUnclick.Subscribe([&](const std::optional<ImageClickInfo>& i) {
        unclicks.push_back(i.has_value());
    });
    Tap(10, 10);
    EXPECT_EQ(rec.VideoDialogs, 1);
    EXPECT_EQ(unclicks, std::vector<bool>{true});
    FinishVideo(true);
    EXPECT_FALSE(Hidden().IsBlocked());
    Seconds(0.4);
    EXPECT_EQ(rec.Taps.back().ClickType, Type::Rewarded);
    EXPECT_EQ(Cover().GetPixelAlpha(300, 300), 0);
    EXPECT_EQ(money->Money(), 5);

    // Closing the dialog loses the tap.
    Tap(450, 100);
    FinishVideo(false);
    EXPECT_EQ(rec.OfferDialogs, std::vector<std::string>{"offerRewardedNotEnoughCoins"});
    EXPECT_EQ(Cover().GetPixelAlpha(450, 100), 255);

    // Ads off (a coin purchase switched them off): the promotional offer; the picture takes
    // taps again only once it closes.
    saves->SetActivityAppodeal(false);
    offersCloseAtOnce = false;
    Tap(450, 450);
    EXPECT_EQ(rec.Offers, 1);
    EXPECT_TRUE(Hidden().IsBlocked());
    CloseOffer();
    EXPECT_FALSE(Hidden().IsBlocked());
    EXPECT_EQ(Cover().GetPixelAlpha(450, 450), 255);

    // Ads on but none ready: reported, and the offer again.
    saves->SetActivityAppodeal(true);
    adReady = false;
    offersCloseAtOnce = true;
    Tap(450, 450);
    EXPECT_EQ(rec.NoRewarded, std::vector<std::string>{"game"});
    EXPECT_EQ(rec.Offers, 2);
    EXPECT_FALSE(Hidden().IsBlocked());
}

TEST_F(PictureScene, DroppedPurchaseUnblocksAndALatePurchaseDoesNotReachTheNextLevel) {
    StartLevel();
    for (int i = 0; i < 3; ++i) Tap(50.f + 100 * i, 50);
    money->SetMoney(100);
    // The level flow's interlock is busy: the purchase is dropped and no coins are taken.
    picture->HiddenPicture().Context().Services.ButtonInterlock = [](const std::function<void()>&) { return false; };
    Tap(300, 300);
    EXPECT_EQ(money->Money(), 100);
    EXPECT_FALSE(Hidden().IsBlocked());
    EXPECT_EQ(Cover().GetPixelAlpha(300, 300), 255);

    // A video still open when the next level starts settles into nothing.
    money->SetMoney(0);
    saves->SetActivityAppodeal(true);
    adReady = true;
    Tap(300, 300);
    ASSERT_TRUE(pendingVideo);
    StartLevel(std::nullopt, "food");
    EXPECT_FALSE(Hidden().IsBlocked());
    FinishVideo(true);
    Frames(20);
    EXPECT_EQ(Cover().OpenCount(), 0);
    EXPECT_EQ(TapState("food"), "");
}

TEST_F(PictureScene, EveryTapIsFreeOnceAlmostAllIsOpen) {
    StartLevel();
    for (int i = 0; i < 3; ++i) Tap(50.f + 100 * i, 50);
    PrimitiveDrawer::FillAll(Cover(), 0);
    Cover().SetPixelAlpha(0, 0, 255);
    auto info = Hidden().GetClickInfo(pictureNode->CanvasPosition());
    ASSERT_TRUE(info);
    EXPECT_FALSE(info->IsPaid);
    PrimitiveDrawer::FillAll(Cover(), 255);
    EXPECT_TRUE(Hidden().GetClickInfo(pictureNode->CanvasPosition())->IsPaid);
    // Outside a level in play there is no record at all.
    levelActive = false;
    EXPECT_FALSE(Hidden().GetClickInfo(pictureNode->CanvasPosition()));
}

TEST_F(PictureScene, ResumedCountDimsMarkersAndBadCountsStartFresh) {
    saves->SetRemainderClicks("animals", "2", false);
    StartLevel();
    EXPECT_EQ(Lit(), 1);
    EXPECT_EQ(Clicks()->PressedClicks, 2);
    auto& views = Clicks()->View().PlaceViews();
    int dimmed = 0;
    for (auto* v : views) dimmed += !v->IsLit();
    EXPECT_EQ(dimmed, 2);
    money->SetMoney(50);
    Tap(100, 100);
    EXPECT_EQ(money->Money(), 50); // free
    Tap(200, 200);
    EXPECT_EQ(money->Money(), 40); // paid

    for (const char* bad : {"abc", "-1", "2.5", " 2"}) {
        saves->SetRemainderClicks("animals", bad, false);
        StartLevel();
        EXPECT_EQ(Lit(), 3) << bad;
        EXPECT_EQ(Clicks()->PressedClicks, 0) << bad;
    }
    saves->SetRemainderClicks("animals", "999999", false); // more than the free taps: all used
    StartLevel();
    EXPECT_EQ(Lit(), 0);
    EXPECT_EQ(Clicks()->PressedClicks, 3);
}

TEST_F(PictureScene, PanelGoesWithTheLevelAndOddTunablesAreBounded) {
    StartLevel();
    engine::Node* panel = panelNode->Child(0);
    ASSERT_NE(panel, nullptr);
    onGameBack.Invoke();
    EXPECT_EQ(Hidden().Panel(), nullptr);
    Tap(100, 100); // no mode: nothing happens
    EXPECT_EQ(Cover().OpenCount(), 0);
    Frames(1);
    EXPECT_EQ(panelNode->ChildCount(), 0u);

    // Remote values that are nonsense: negative cost, a huge number of taps, a huge radius.
    ASSERT_TRUE(modesSetting->SetConfig(ModesWithBasic(100000, -50, 1000000, -3)));
    StartLevel();
    EXPECT_EQ(Clicks()->MaxFreeClicks, PanelModeController::MaxFreeClicksLimit);
    EXPECT_EQ(Clicks()->Cost(), 0);
    EXPECT_EQ(Clicks()->LevelReward(), 0);
    Tap(10, 10);
    EXPECT_EQ(Cover().OpenCount(), 512 * 512);
}

TEST_F(PictureScene, AModeWithoutItsOwnPanelPlaysAsClicks) {
    Hidden().Panels().Unregister(GameModeController::GameMode::Grid);
    modes.SetMode(GameModeController::GameMode::Grid);
    StartLevel();
    EXPECT_EQ(Hidden().PanelMode(), GameModeController::GameMode::Clicks);
    EXPECT_EQ(picture->CurrentInputMode(), PictureController::InputMode::Clicks);
    Tap(100, 100);
    EXPECT_EQ(Cover().GetPixelAlpha(100, 100), 0);
    EXPECT_EQ(PictureController::InputModeFor(GameModeController::GameMode::LimitedErasure),
              PictureController::InputMode::Continuous);
    EXPECT_EQ(PictureController::InputModeFor(GameModeController::GameMode::Puck), PictureController::InputMode::None);
}

TEST_F(PictureScene, SolvedLevelPaysTheRewardAndTheLitMarkers) {
    StartLevel();
    Tap(100, 100); // two markers stay lit
    const int before = money->Money();
    Hidden().DoFadeToOne(0.3f);
    moneyAnim->AnimSuccess();
    moneyAnim->AnimSuccess(); // a second report pays nothing more
    Seconds(3);
    // Level reward 3 and two lit markers, one coin each.
    EXPECT_EQ(money->Money(), before + 3 + 2);
    ASSERT_EQ(rec.Earned.size(), 1u);
    EXPECT_EQ(rec.Earned[0], (std::pair<std::string, int>{"levelReward", 5}));
    EXPECT_EQ(rec.NoTapAchievements, 0);
    EXPECT_FLOAT_EQ(pictureNode->Find("Cover")->GetComponent<engine::CanvasGroup>()->Alpha(), 0.f);

    // The next level (the solved one's tap state cleared, as the level flow does) solved
    // without a tap also reports the achievement.
    saves->SetRemainderClicks("animals", "", true);
    StartLevel();
    moneyAnim->AnimSuccess();
    EXPECT_EQ(rec.NoTapAchievements, 1);
    // Going to the background lands the coins in the air at once.
    const int beforePause = money->Money();
    runtime->SetPaused(true);
    EXPECT_EQ(moneyAnim->FlightsInAir(), 0);
    EXPECT_EQ(money->Money(), beforePause + 3 + 3);
    runtime->SetPaused(false);
}

TEST_F(PictureScene, UnreadableSavedCoverStartsTheLevelFresh) {
    saves->SetRemainderClicks("animals", "2", false);
    StartLevel(std::string("this is no png"));
    EXPECT_EQ(Lit(), 3);
    EXPECT_EQ(Clicks()->PressedClicks, 0);
    EXPECT_EQ(TapState(), "");
    EXPECT_EQ(Cover().OpenCount(), 0);
}

TEST_F(PictureScene, CoverGoesToTheBackgroundSaveOnceTheHoleIsDrawn) {
    std::vector<std::pair<std::string, std::function<std::string()>>> handed;
    Hidden().Context().Services.SaveCoverInBackground = [&](const std::string& pack, std::function<std::string()> b) {
        handed.emplace_back(pack, std::move(b));
    };
    StartLevel();
    onGameStart.Invoke();
    EXPECT_TRUE(handed.empty()); // nothing tapped yet
    StartLevel();
    const engine::Rect r = pictureNode->LocalRect();
    const engine::Vec2 at = pictureNode->LocalToCanvas().Apply({r.x + 300, r.y + 120});
    runtime->Input().PointerDown(at);
    runtime->Input().PointerUp(at);
    Frames(3);
    EXPECT_TRUE(handed.empty()); // the hole is still growing
    Seconds(0.4);
    ASSERT_EQ(handed.size(), 1u);
    EXPECT_EQ(handed[0].first, "animals");
    // The bytes are made on the worker: a state PNG with the whole hole in it.
    auto image = engine::DecodePng(handed[0].second());
    ASSERT_TRUE(image);
    EXPECT_EQ(image->Pixels[((511 - 120) * 512 + 300) * 4 + 3], 0);
    EXPECT_EQ(image->Pixels[((511 - 120) * 512 + 339) * 4 + 3], 0);

    Tap(100, 400);
    EXPECT_EQ(handed.size(), 1u); // no more than once a second
    Seconds(1.0);
    EXPECT_EQ(handed.size(), 2u);
    const engine::Vec2 last = pictureNode->LocalToCanvas().Apply({r.x + 400, r.y + 400});
    runtime->Input().PointerDown(last);
    runtime->Input().PointerUp(last);
    levelActive = false; // solved before its turn came: not saved any more
    Seconds(1.5);
    EXPECT_EQ(handed.size(), 2u);
}
