// The Puck mode: the shot's timing and glide, bounces and their sound, aiming with the arrow,
// and the mode on the headless picture driven by a script (pull, let go, the track erased, the
// tap string and the cover back on a fresh panel); releases that must not shoot.
#include "PictureSceneSupport.h"

#include <cmath>
#include <cstdlib>

#include "engine/ImageCodec.h"
#include "engine/ScriptRunner.h"
#include "picture/modes/PanelPuckController.h"
#include "picture/modes/PanelPuckView.h"
#include "picture/modes/PuckController.h"
#include "picture/modes/PuckView.h"

using namespace picture_test;
using Type = ImageClickInfo::Type;

namespace {

class PuckScene : public PictureScene {
protected:
    void SetUp() override {
        PictureScene::SetUp();
        modes.SetMode(GameModeController::GameMode::Puck);
    }
    PanelPuckController* Panel() { return dynamic_cast<PanelPuckController*>(Hidden().Panel()); }
    PuckController& Puck() { return *Panel()->Puck(); }
    int Lit() { return Panel() ? Panel()->View().SelectedCount : -1; }
    int Collisions() {
        int n = 0;
        for (auto& s : rec.Sounds) n += s == "puckCollision";
        return n;
    }
    ImageClickInfo At(float x, float y) {
        ImageClickInfo info;
        info.ClickPoint = {x, y};
        return info;
    }
    // Steps the puck alone (no frames of the screen), dt a frame.
    void Slide(float seconds, float dt = 1.f / 45) {
        for (float t = 0; t < seconds; t += dt) Puck().Tick(dt);
    }
    void Script(const std::string& text) {
        engine::ScriptRunner runner(*runtime, shots.Path());
        ASSERT_TRUE(runner.LoadText(text)) << runner.Error();
        EXPECT_EQ(runner.RunHeadless(30), 0) << runner.Error();
    }
    void Keep(const std::string& name) {
        auto bytes = engine::Files::ReadFile(shots.Path(name));
        ASSERT_TRUE(bytes);
        engine::Files::WriteFileAtomic("/tmp/" + name, *bytes);
        if (const char* out = std::getenv("GLIMMO_SHOT_DIR"))
            engine::Files::WriteFileAtomic(engine::Files::JoinPath(out, name), *bytes);
    }
    glimmo_test::TempDir shots;
};

} // namespace

TEST(PuckArrow, AngleFromStraightDown) {
    struct Case {
        engine::Vec2 v;
        float degrees;
    } cases[] = {
        {{0, -5}, 0},   {{3, 0}, 90},   {{-3, 0}, -90}, {{0, 2}, 180},
        {{1, -1}, 45},  {{-1, -1}, -45}, {{0, 0}, 0},
    };
    for (const Case& c : cases) EXPECT_NEAR(PuckController::ArrowAngle(c.v), c.degrees, 1e-3) << c.v.x << "," << c.v.y;
}

TEST_F(PuckScene, ShotTimingGlideAndBounces) {
    StartLevel();
    ASSERT_TRUE(Panel());
    ASSERT_TRUE(Panel()->Puck());
    EXPECT_FLOAT_EQ(Puck().Radius(), 30.f);
    EXPECT_EQ(Puck().Position(), (engine::Vec2{256, 256}));

    // speed 600, L 300: full speed for 1/3 s, slowing down for 0.5 s.
    Puck().speed = 600;
    EXPECT_NEAR(Puck().FullSpeedTime(), 1.f / 3, 1e-6);
    // Released straight below: straight up. On a field too big for the walls, the glide is
    // 7/6 L = 350 pixels.
    Puck().Reset({4000, 4000}, 1, 30, 300);
    const engine::Vec2 start = Puck().Position();
    Puck().StartMove(At(start.x, start.y - 50));
    EXPECT_NEAR(Puck().Velocity().x, 0, 1e-4);
    EXPECT_NEAR(Puck().Velocity().y, 600, 1e-3);
    Slide(0.3f, 0.001f);
    EXPECT_TRUE(Puck().IsSliding());
    Slide(0.6f, 0.001f);
    EXPECT_FALSE(Puck().IsSliding());
    EXPECT_TRUE(Puck().IsMoving()); // resting
    EXPECT_NEAR(Puck().Position().x, start.x, 1e-3);
    EXPECT_NEAR(Puck().Position().y - start.y, 350.f, 2.f);
    Slide(0.35f);
    EXPECT_FALSE(Puck().IsMoving());
    EXPECT_EQ(Collisions(), 0);

    // Resting against the left edge and shot to the left: it bounces at once and goes right.
    Puck().Reset({512, 512}, 1, 30, 300);
    Puck().StartMove(At(0, 0)); // from (256, 256): up and right, away from (0, 0)
    Puck().Reset({512, 512}, 1, 30, 300);
    Puck().startPosition = {0.f, 0.5f};
    Puck().Reset({512, 512}, 1, 30, 300);
    EXPECT_FLOAT_EQ(Puck().Position().x, 30.f);
    Puck().StartMove(At(100, 256));
    Slide(1.f / 45);
    EXPECT_GT(Puck().Velocity().x, 0);
    EXPECT_EQ(Collisions(), 1);
    Slide(0.2f);
    EXPECT_GT(Puck().Position().x, 60.f);
    EXPECT_EQ(Collisions(), 1); // leaving the edge does not knock again

    // Into a corner: both components turn in the same frame, one knock.
    Puck().startPosition = {0.1f, 0.1f};
    Puck().Reset({512, 512}, 1, 30, 300);
    const int before = Collisions();
    Puck().StartMove(At(Puck().Position().x + 10, Puck().Position().y + 10));
    const engine::Vec2 v0 = Puck().Velocity();
    int frames = 0;
    while (Puck().Velocity().x < 0 && frames < 100) {
        Puck().Tick(1.f / 45);
        ++frames;
    }
    EXPECT_NEAR(Puck().Velocity().x, -v0.x, 1e-3);
    EXPECT_NEAR(Puck().Velocity().y, -v0.y, 1e-3);
    EXPECT_EQ(Collisions(), before + 1);
    // The track is erased up to the corner, and nothing past the puck's reach.
    Hidden().Fade().FinishAnimations();
    EXPECT_EQ(Cover().GetPixelAlpha(12, 12), 0); // a round puck does not reach the very corner
    EXPECT_EQ(Cover().GetPixelAlpha(3, 3), 255);
    EXPECT_EQ(Cover().GetPixelAlpha(400, 400), 255);
}

TEST_F(PuckScene, PullLetGoEraseAndResume) {
    StartLevel();
    ASSERT_TRUE(Panel());
    EXPECT_EQ(Lit(), 4);
    Seconds(1.5);
    // Press the puck, pull down: the arrow points up; let go: the puck shoots up.
    Script("down Game/Picture/Puck 36 36\nmove 36 -120\nwait 0.1\nshot puck_aim.png\n");
    EXPECT_TRUE(Puck().IsAiming());
    auto* arrow = pictureNode->Find("Puck/Arrow");
    ASSERT_TRUE(arrow);
    EXPECT_TRUE(arrow->ActiveSelf());
    EXPECT_NEAR(arrow->Rotation(), 0.f, 0.5f);
    Keep("puck_aim.png");
    Script("up\nwait 0.25\nshot puck_mid.png\n");
    Keep("puck_mid.png");
    EXPECT_FALSE(arrow->ActiveSelf());
    EXPECT_TRUE(Puck().IsSliding());
    EXPECT_EQ(Lit(), 3);
    EXPECT_EQ(TapState(), "1");
    EXPECT_EQ(Panel()->PressedClicks, 1);
    // A press during the shot shows no arrow; the finger still down when the rest ends aims.
    Script("down Game/Picture 256 256\n"); // the picture itself takes no press in this mode
    EXPECT_EQ(rec.Taps.size(), 1u);
    Script("up\n");
    const engine::Vec2 p = Puck().Position();
    const engine::Rect r = pictureNode->LocalRect();
    runtime->Input().PointerDown(pictureNode->LocalToCanvas().Apply({r.x + p.x, r.y + p.y}));
    Frames(1);
    if (Puck().IsMoving()) {
        EXPECT_TRUE(Puck().HasHeldPress());
        EXPECT_FALSE(arrow->ActiveSelf());
    }
    Seconds(1.5);
    EXPECT_FALSE(Puck().IsMoving());
    EXPECT_TRUE(Puck().IsAiming());
    EXPECT_TRUE(arrow->ActiveSelf());
    runtime->Input().PointerUp(pictureNode->LocalToCanvas().Apply({r.x + p.x + 40, r.y + p.y}));
    Frames(1);
    EXPECT_EQ(Panel()->PressedClicks, 2); // that release was a second shot, to the left
    EXPECT_LT(Puck().Velocity().x, 0);
    // A release with the puck mid-shot neither counts nor pays.
    const engine::Vec2 q = Puck().Position();
    runtime->Input().PointerDown(pictureNode->LocalToCanvas().Apply({r.x + q.x, r.y + q.y}));
    runtime->Input().PointerUp(pictureNode->LocalToCanvas().Apply({r.x + q.x, r.y + q.y - 50}));
    Frames(1);
    EXPECT_EQ(Panel()->PressedClicks, 2);
    Seconds(1.5);

    // The track: the start spot and the path up are open, a far corner is not.
    EXPECT_EQ(Cover().GetPixelAlpha(256, 256), 0);
    EXPECT_EQ(Cover().GetPixelAlpha(256, 400), 0);
    EXPECT_EQ(Cover().GetPixelAlpha(500, 10), 255);
    EXPECT_GE(Collisions(), 1);

    // Leave and come back: the count and the cover as they were, the puck at its start.
    EXPECT_EQ(TapState(), "2");
    const std::string bytes = picture->GetDrawState();
    const std::vector<uint8_t> saved = Cover().Pixels();
    onGameBack.Invoke();
    Frames(1);
    EXPECT_EQ(pictureNode->Find("Puck"), nullptr); // the puck went with its panel
    StartLevel(bytes);
    ASSERT_TRUE(Panel());
    EXPECT_EQ(Panel()->PressedClicks, 2);
    EXPECT_EQ(Lit(), 2);
    EXPECT_TRUE(Cover().Pixels() == saved);
    EXPECT_EQ(Puck().Position(), (engine::Vec2{256, 256}));
}

TEST_F(PuckScene, OnlyThePaidOrTheTutorialReleaseShoots) {
    saves->SetRemainderClicks("animals", "4", false); // every free shot used
    StartLevel();
    ASSERT_TRUE(Panel());
    EXPECT_EQ(Lit(), 0);
    money->SetMoney(0);
    saves->SetActivityAppodeal(true);
    adReady = true;
    const engine::Rect r = pictureNode->LocalRect();
    auto canvas = [&](float x, float y) { return pictureNode->LocalToCanvas().Apply({r.x + x, r.y + y}); };
    // Short of coins: the video dialog, and the router is blocked while it is open.
    runtime->Input().PointerDown(canvas(256, 256));
    runtime->Input().PointerUp(canvas(256, 200));
    Frames(1);
    EXPECT_EQ(rec.VideoDialogs, 1);
    EXPECT_TRUE(Hidden().IsBlocked());
    EXPECT_FALSE(Puck().IsMoving());
    // Another pull and release while it is open: no shot without payment.
    runtime->Input().PointerDown(canvas(256, 256));
    runtime->Input().PointerUp(canvas(300, 256));
    Frames(1);
    EXPECT_FALSE(Puck().IsMoving());
    EXPECT_FALSE(pictureNode->Find("Puck/Arrow")->ActiveSelf());
    EXPECT_EQ(Panel()->PressedClicks, 4);
    // The video watched: the shot it paid for, up from the first release.
    FinishVideo(true);
    Frames(1);
    EXPECT_TRUE(Puck().IsSliding());
    EXPECT_GT(Puck().Velocity().y, 0);
    EXPECT_EQ(rec.Taps.back().ClickType, Type::Rewarded);
    EXPECT_EQ(TapState(), "4");
    Seconds(1.5);

    // The mode tutorial: its taps only turn the arrow; its release shoots for free.
    Panel()->IsShowingTutorial = [] { return true; };
    const size_t taps = rec.Taps.size();
    Hidden().ProcessClickInfo(At(10, 0));
    EXPECT_TRUE(pictureNode->Find("Puck/Arrow")->ActiveSelf());
    EXPECT_NEAR(pictureNode->Find("Puck/Arrow")->Rotation(), -90.f, 0.5f); // -ClickPoint = (-10, 0)
    EXPECT_EQ(rec.Taps.size(), taps);
    EXPECT_FALSE(Hidden().IsBlocked()); // nothing to buy
    Hidden().OnUnclick.Invoke(std::optional<ImageClickInfo>(At(256, 100)));
    EXPECT_TRUE(Puck().IsSliding());
    EXPECT_FALSE(pictureNode->Find("Puck/Arrow")->ActiveSelf());
    EXPECT_EQ(money->Money(), 0);
}
