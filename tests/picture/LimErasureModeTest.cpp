// The limited-erasure mode on a headless picture: strokes erase capsules, area units count as
// taps, the fourth unit of a level asks for payment, the gauge, the release report, the
// erasing sound, resuming from the count form and odd tunables; a fixed stroke's cover against
// the same capsules drawn directly, and its frames' capsules from reused blocks.
#include <nlohmann/json.hpp>

#include <cmath>
#include <fstream>

#include "engine/ImageCodec.h"
#include "engine/ScriptRunner.h"
#include "picture/CapsuleDrawAnim.h"
#include "picture/modes/PanelErasureView.h"
#include "picture/modes/PanelLimErasureController.h"
#include "picture/PrimitiveDrawer.h"
#include "PictureSceneSupport.h"

using namespace picture_test;
using Type = ImageClickInfo::Type;
using GameMode = GameModeController::GameMode;

namespace {
std::string ModesWithLimit(const std::string& limit) {
    auto json = nlohmann::json::parse(BuiltInModesConfig);
    json["limit"] = nlohmann::json::parse(limit);
    return json.dump();
}

class LimErasureScene : public PictureScene {
protected:
    void SetUp() override {
        PictureScene::SetUp();
        modes.SetMode(GameMode::LimitedErasure);
    }
    PanelLimErasureController* Mode() { return dynamic_cast<PanelLimErasureController*>(Hidden().Panel()); }
    engine::Vec2 Canvas(float x, float y) {
        const engine::Rect r = pictureNode->LocalRect();
        return pictureNode->LocalToCanvas().Apply({r.x + x, r.y + y});
    }
    void Down(float x, float y) { runtime->Input().PointerDown(Canvas(x, y)); }
    void Move(float x, float y) { runtime->Input().PointerMove(Canvas(x, y)); }
    void Up(float x, float y) { runtime->Input().PointerUp(Canvas(x, y)); }
    // Opens rows of the cover from the bottom until the open share reaches share.
    void OpenUpTo(float share) {
        for (int i = 0; i < 512 * 512 && Cover().OpenArea() < share; ++i) Cover().SetPixelAlpha(i % 512, i / 512, 0);
    }
    // Erases through k units while the finger is held: within each unit first, then just past
    // its boundary, so every check sees the fill wrap.
    void EraseUnits(int from, int to) {
        const float unit = Mode()->Unit();
        for (int k = from; k < to; ++k) {
            OpenUpTo(unit * (static_cast<float>(k) + 0.8f));
            Frames(4);
            OpenUpTo(unit * (static_cast<float>(k) + 1.05f));
            Frames(4);
        }
    }
    void Script(const std::string& text) {
        engine::ScriptRunner script(*runtime, "/tmp");
        ASSERT_TRUE(script.LoadText(text)) << script.Error();
        EXPECT_EQ(script.RunHeadless(30), 0) << script.Error();
    }
    void Shot(const std::string& path) {
        auto image = runtime->Capture();
        ASSERT_TRUE(image);
        std::ofstream(path, std::ios::binary) << engine::EncodePng(*image);
    }
};
} // namespace

TEST_F(LimErasureScene, AStrokeErasesAlongTheFingerAndReportsOnce) {
    StartLevel();
    ASSERT_TRUE(Mode());
    EXPECT_EQ(picture->CurrentInputMode(), PictureController::InputMode::Continuous);
    Script("drag Game/Picture 60 256 450 256 0.6\nwait 0.1\n");
    // Radius 40 along the stroke.
    for (int x : {60, 200, 300, 450}) EXPECT_EQ(Cover().GetPixelAlpha(x, 256), 0) << x;
    EXPECT_EQ(Cover().GetPixelAlpha(250, 256 + 38), 0);
    EXPECT_EQ(Cover().GetPixelAlpha(250, 256 + 42), 255);
    EXPECT_EQ(Cover().GetPixelAlpha(250, 256 - 42), 255);
    ASSERT_EQ(rec.Taps.size(), 1u);
    EXPECT_EQ(rec.Taps[0].ClickType, Type::Free);
    EXPECT_FALSE(Mode()->StrokeActive());
    Shot("/tmp/modesA_limerasure_stroke.png");

    // A press held still erases a disc of the stroke radius under the finger.
    Down(100, 420);
    Frames(4);
    Up(100, 420);
    Frames(3);
    EXPECT_EQ(Cover().GetPixelAlpha(100, 420), 0);
    EXPECT_EQ(Cover().GetPixelAlpha(100 + 38, 420), 0);
    EXPECT_EQ(Cover().GetPixelAlpha(100 + 42, 420), 255);
    EXPECT_EQ(rec.Taps.size(), 2u);
}

TEST_F(LimErasureScene, TheFourthUnitAtFortyPercentAsksForPaymentUntilItIsPaid) {
    StartLevel();
    ASSERT_TRUE(Mode());
    EXPECT_NEAR(Mode()->Unit(), 0.10001f, 1e-6f);
    money->SetMoney(15);
    Down(256, 480);
    Frames(2);
    // Three boundaries at 10, 20 and 30 % are free.
    EraseUnits(0, 3);
    EXPECT_EQ(Mode()->PressedClicks, 3);
    EXPECT_FALSE(Mode()->IsPaidClick());
    EXPECT_EQ(TapState(), "3");
    OpenUpTo(0.38f);
    Frames(4);
    EXPECT_EQ(Mode()->PressedClicks, 3);
    OpenUpTo(0.41f);
    Frames(4);
    EXPECT_EQ(Mode()->PressedClicks, 4);
    EXPECT_EQ(TapState(), "3"); // capped at the free units
    // The gauge heads for empty while the unit waits for payment; the next sample buys it.
    EXPECT_EQ(rec.Spent.size(), 1u);
    EXPECT_EQ(money->Money(), 5);
    EXPECT_FALSE(Mode()->IsPaidClick());
    Up(256, 480);
    Frames(2);
    EXPECT_EQ(rec.Taps.back().ClickType, Type::Paid);
}

TEST_F(LimErasureScene, ARefusedPurchaseKeepsTheUnitPaid) {
    StartLevel();
    money->SetMoney(0);
    offersCloseAtOnce = true;
    Down(256, 480);
    Frames(2);
    EraseUnits(0, 4);
    EXPECT_EQ(Mode()->PressedClicks, 4);
    // No coins, no ad: the offer each frame the finger is down; nothing is erased meanwhile.
    EXPECT_GE(rec.Offers, 1);
    EXPECT_TRUE(Mode()->IsPaidClick());
    const int openBefore = Cover().OpenCount();
    Move(400, 470);
    Frames(5);
    EXPECT_EQ(Cover().OpenCount(), openBefore);
    Up(400, 470);
    Frames(2);
    EXPECT_TRUE(Mode()->IsPaidClick()); // a release does not make the unit free
    Frames(10);
    EXPECT_NEAR(Mode()->View().Fill(), 0, 0.01f);

    // A video dialog closed without watching: still paid. Watching it: the unit is open.
    saves->SetActivityAppodeal(true);
    adReady = true;
    Down(100, 470);
    Frames(1);
    ASSERT_EQ(rec.VideoDialogs, 1);
    Up(100, 470);
    FinishVideo(false);
    Frames(1);
    EXPECT_TRUE(Mode()->IsPaidClick());
    Down(100, 470);
    Frames(1);
    ASSERT_EQ(rec.VideoDialogs, 2);
    FinishVideo(true);
    EXPECT_FALSE(Mode()->IsPaidClick());
    Up(100, 470);
    Frames(2);
    EXPECT_EQ(rec.Taps.back().ClickType, Type::Rewarded);
    // Erasing goes on with the next stroke, free within the bought unit.
    Script("drag Game/Picture 60 470 160 470 0.3\n");
    EXPECT_EQ(Cover().GetPixelAlpha(110, 470), 0);
    EXPECT_FALSE(Mode()->IsPaidClick());
}

TEST_F(LimErasureScene, NearlyOpenPicturesAreFreeAndTheSoundFollowsTheStroke) {
    // Small units, so that a boundary lies past 99 %.
    ASSERT_TRUE(modesSetting->SetConfig(ModesWithLimit(R"({"max_count": 200, "hint_count": 3, "radius": 40, "hint_cost": 10})")));
    StartLevel();
    Mode()->PressedClicks = 3;
    Down(256, 500);
    Frames(2);
    const float unit = Mode()->Unit();
    OpenUpTo(unit * 197.5f);
    Frames(4);
    EXPECT_EQ(Mode()->PressedClicks, 3); // the fill went down: no boundary seen
    OpenUpTo(unit * 199.1f);
    Frames(6);
    EXPECT_EQ(Mode()->PressedClicks, 4); // several boundaries between two checks: one unit
    EXPECT_FALSE(Mode()->IsPaidClick()); // and nothing is charged from 99 % on
    EXPECT_TRUE(rec.Spent.empty());
    EXPECT_EQ(rec.Offers, 0);
    // 14 frames at 1/45 s, rising by 0.1 per second.
    EXPECT_NEAR(Mode()->EraseVolume(), 14 * 0.1f / 45, 0.01f);
    Up(256, 500);
    Seconds(1);
    EXPECT_EQ(Mode()->EraseVolume(), 0.f);
}

TEST_F(LimErasureScene, ResumesFromTheCountFormWithoutCountingABoundary) {
    StartLevel();
    OpenUpTo(0.25f);
    const std::string state = picture->GetDrawState();
    saves->SetRemainderClicks("animals", "2", false);
    StartLevel(state);
    ASSERT_TRUE(Mode());
    EXPECT_EQ(Mode()->PressedClicks, 2);
    EXPECT_NEAR(Cover().OpenArea(), 0.25f, 0.01f);
    Script("drag Game/Picture 100 400 120 400 0.1\nwait 0.1\n");
    EXPECT_EQ(Mode()->PressedClicks, 2);
    // The gauge glides to the restored unit's share (25 % lies half into the third unit).
    Frames(10);
    EXPECT_NEAR(Mode()->View().Fill(), 1 - std::fmod(Cover().OpenArea(), Mode()->Unit()) / Mode()->Unit(), 0.02f);

    for (const char* bad : {"x", "-3", "1e3"}) {
        saves->SetRemainderClicks("animals", bad, false);
        StartLevel();
        EXPECT_EQ(Mode()->PressedClicks, 0) << bad;
    }
}

TEST_F(LimErasureScene, OddTunablesAreBounded) {
    // max_count 0 would divide by zero: one unit for the whole picture instead.
    ASSERT_TRUE(modesSetting->SetConfig(ModesWithLimit(R"({"max_count": 0, "hint_count": 3, "radius": -5, "hint_cost": -1})")));
    StartLevel();
    ASSERT_TRUE(Mode());
    EXPECT_NEAR(Mode()->Unit(), PanelLimErasureController::IncAreaRatio, 1e-6f);
    EXPECT_GE(Mode()->Radius(), 1.f);
    EXPECT_EQ(Mode()->Cost(), 0);
    Down(256, 256);
    Frames(2);
    OpenUpTo(0.9f);
    Frames(5);
    Up(256, 256);
    EXPECT_EQ(Mode()->PressedClicks, 0); // the only boundary lies beyond a fully open picture
    EXPECT_TRUE(std::isfinite(Mode()->View().Fill()));
}

TEST_F(LimErasureScene, LevelEndPaysTheRewardAndTheUnusedUnits) {
    StartLevel();
    Mode()->PressedClicks = 0;
    const int64_t before = money->Money();
    levelActive = false; // the level flow ends the level before the payout
    moneyAnim->AnimSuccess();
    Seconds(4);
    // "basic" level reward 3, plus (3 + 1) div 2 - 0 = 2 unused units.
    EXPECT_EQ(money->Money(), before + 3 + 2);
    ASSERT_FALSE(rec.Earned.empty());
    EXPECT_EQ(rec.Earned.back().second, 5);
    EXPECT_EQ(Mode()->View().Fill(), 0.f);
    onGameBack.Invoke();
    EXPECT_EQ(Hidden().Panel(), nullptr);
}

TEST_F(LimErasureScene, AFixedStrokeErasesExactlyItsCapsulesWithoutNewCapsuleBlocks) {
    StartLevel();
    ASSERT_TRUE(Mode());
    PixelBuffer expected = Cover();
    auto sample = [](int f) {
        ImageClickInfo info;
        info.ClickPoint = {120.f + 4.5f * f, 200.f + 30.f * std::sin(f * 0.35f)};
        return info;
    };
    constexpr int Samples = 40, WarmFrames = 3;
    size_t heap = 0;
    for (int f = 0; f < Samples; ++f) {
        if (f == WarmFrames) heap = CapsuleDrawAnim::HeapBlocks();
        Hidden().ProcessClickInfo(sample(f));
        Frames(1);
    }
    EXPECT_EQ(CapsuleDrawAnim::HeapBlocks(), heap);
    Hidden().ProcessUnclickInfo(sample(Samples - 1));
    Frames(2);
    ASSERT_EQ(rec.Taps.size(), 1u);

    // The first sample anchors the stroke; every later one erases the capsule from the one before.
    for (int f = 1; f < Samples; ++f)
        PrimitiveDrawer::DrawCapsule(expected, sample(f - 1).ClickPoint, sample(f).ClickPoint, Mode()->Radius());
    EXPECT_GT(expected.OpenCount(), 0);
    EXPECT_EQ(Cover().OpenCount(), expected.OpenCount());
    EXPECT_TRUE(Cover().Pixels() == expected.Pixels());
}
