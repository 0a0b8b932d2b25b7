// The vacuum mode on a bare headless picture: robots dropped by taps drive their walk and
// erase a track, go back to their pool, reset at once with the mode, and a level left with
// robots' tracks resumes as it was.
#include <cmath>
#include <deque>

#include "PictureSceneSupport.h"

#include "engine/ImageCodec.h"
#include "engine/ScriptRunner.h"
#include "picture/modes/PanelVacuumController.h"
#include "picture/modes/PanelVacuumView.h"
#include "picture/modes/StepVacuumPool.h"
#include "picture/modes/VacuumView.h"

using namespace picture_test;
using Mode = GameModeController::GameMode;

namespace {
std::string ModesWith(const std::string& key, const std::string& body) {
    std::string json = BuiltInModesConfig;
    const size_t at = json.find("\"" + key + "\": {");
    const size_t end = json.find('}', at);
    json.replace(at, end - at + 1, "\"" + key + "\": " + body);
    return json;
}

float DistanceToSegment(engine::Vec2 p, engine::Vec2 a, engine::Vec2 b) {
    const float dx = b.x - a.x, dy = b.y - a.y;
    const float l2 = dx * dx + dy * dy;
    float t = l2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / l2 : 0.f;
    t = std::clamp(t, 0.f, 1.f);
    const float ex = a.x + t * dx - p.x, ey = a.y + t * dy - p.y;
    return std::sqrt(ex * ex + ey * ey);
}

class VacuumScene : public PictureScene {
protected:
    void SetUp() override {
        PictureScene::SetUp();
        setting.gameSettings.modesConfig = ModesWith(
            "cleaner", R"({"hint_count": 3, "hint_cost": 10, "radius": 20, "line_length": 150, "level_reward": 3})");
        ASSERT_TRUE(modesSetting->SetConfig(setting.gameSettings.modesConfig));
        modes.SetMode(Mode::Vacuum);
    }

    void Start(const std::optional<std::string>& state = std::nullopt) {
        StartLevel(state);
        ASSERT_NE(Vacuum(), nullptr);
        // A fixed walk: a start heading of 90 (right), then turns of the given amounts.
        Vacuum()->Random = [this](float lo, float hi) {
            if (draws.empty()) return (lo + hi) / 2;
            float v = draws.front();
            draws.pop_front();
            return std::clamp(v, lo, hi);
        };
    }

    PanelVacuumController* Vacuum() { return dynamic_cast<PanelVacuumController*>(Hidden().Panel()); }

    // Runs a script line by line against the screen.
    void Script(const std::string& text) {
        engine::ScriptRunner runner(*runtime, "/tmp");
        ASSERT_TRUE(runner.LoadText(text));
        EXPECT_EQ(runner.RunHeadless(30), 0) << runner.Error();
    }

    void Shot(const std::string& path) {
        auto image = runtime->Capture();
        ASSERT_TRUE(image);
        engine::Files::WriteFileAtomic(path, engine::EncodePng(*image));
    }

    std::deque<float> draws;
};
} // namespace

TEST_F(VacuumScene, RobotDrivesItsWalkErasingATrackAndGoesBackToThePool) {
    Start();
    EXPECT_EQ(Vacuum()->View().SelectedCount, 3);
    // Heading 90 (right), then +0 (inside: uniform in [-120, 120] -> 0), +90, +90.
    draws = {90.f, 0.f, 90.f, 90.f};
    Script("press Game/Picture 100 200\nwait 0.1\n");
    ASSERT_EQ(Vacuum()->Robots().size(), 1u);
    VacuumView* robot = Vacuum()->Robots()[0];
    const auto dots = robot->Dots();
    ASSERT_EQ(dots.size(), 3u);
    EXPECT_NEAR(dots[0].Point.x, 250, 0.01);
    EXPECT_NEAR(dots[0].Point.y, 200, 0.01);
    EXPECT_NEAR(dots[1].Point.x, 250, 0.01);
    EXPECT_NEAR(dots[1].Point.y, 50, 0.01); // 180: straight down
    EXPECT_NEAR(dots[2].Point.x, 100, 0.01); // 270: left
    EXPECT_EQ(Vacuum()->View().SelectedCount, 2);
    EXPECT_EQ(TapState(), "1");
    EXPECT_EQ(rec.Sounds.size(), 0u); // the tap sound goes through the picture-tap service

    // Half way along the first leg the robot is on it with the track behind it.
    Seconds(1.0);
    const engine::Vec2 mid = robot->Position();
    EXPECT_GT(mid.x, 150);
    EXPECT_LT(mid.x, 250);
    EXPECT_NEAR(mid.y, 200, 0.5);
    EXPECT_EQ(Cover().GetPixelAlpha(100, 200), 0);                               // where it landed
    EXPECT_EQ(Cover().GetPixelAlpha(static_cast<int>(mid.x) - 20, 200), 0);      // behind it
    EXPECT_EQ(Cover().GetPixelAlpha(static_cast<int>(mid.x) + 30, 200), 255);    // ahead of it
    Shot("/tmp/vacuum_mid.png");

    Seconds(VacuumView::WalkTime(3, 0.5f, 1.0f));
    EXPECT_TRUE(Vacuum()->Robots().empty());
    EXPECT_EQ(Vacuum()->Pool().IdleCount(), 1u);
    // The track is the polyline through the dots thickened by the radius, and nothing else.
    std::vector<engine::Vec2> path{{100, 200}};
    for (const auto& d : dots) path.push_back(d.Point);
    int open = 0, stray = 0;
    for (int y = 0; y < 512; ++y)
        for (int x = 0; x < 512; ++x) {
            if (Cover().GetPixelAlpha(x, y) != 0) continue;
            ++open;
            float best = 1e9f;
            for (size_t i = 1; i < path.size(); ++i)
                best = std::min(best, DistanceToSegment({float(x), float(y)}, path[i - 1], path[i]));
            if (best > 20.f + 1.5f) ++stray;
        }
    EXPECT_EQ(stray, 0);
    EXPECT_GT(open, 450 * 30); // most of a 450-pixel track 40 wide
    EXPECT_EQ(Cover().GetPixelAlpha(250, 125), 0); // along the second leg
    EXPECT_EQ(Cover().GetPixelAlpha(175, 50), 0);  // along the third

    // The next robot is the same one, taken from the pool again, and its frames' track
    // capsules reuse the blocks of the first walk.
    const size_t heap = VacuumView::TrackAnim::HeapBlocks();
    Script("press Game/Picture 400 400\nwait 1\n");
    EXPECT_EQ(Vacuum()->Pool().MadeCount(), 1u);
    EXPECT_EQ(Vacuum()->Robots().size(), 1u);
    EXPECT_EQ(VacuumView::TrackAnim::HeapBlocks(), heap);
}

TEST_F(VacuumScene, LevelLeftWithTracksResumesAsItWas) {
    Start();
    Script("press Game/Picture 256 256\nwait 0.3\npress Game/Picture 80 400\nwait 5\n");
    EXPECT_EQ(TapState(), "2");
    const std::string state = picture->GetDrawState();
    const int open = Cover().OpenCount();
    ASSERT_GT(open, 1000);
    std::vector<uint8_t> before(Cover().Pixels().begin(), Cover().Pixels().end());

    // The level is left and played again: the panel is new, the cover the saved one.
    onGameBack.Invoke();
    Frames(1);
    Start(state);
    EXPECT_EQ(Vacuum()->PressedClicks, 2);
    EXPECT_EQ(Vacuum()->View().SelectedCount, 1);
    EXPECT_EQ(Cover().OpenCount(), open);
    EXPECT_TRUE(std::equal(before.begin(), before.end(), Cover().Pixels().begin()));
    // One free tap left, then taps are paid.
    money->SetMoney(10);
    Script("press Game/Picture 400 100\nwait 0.1\npress Game/Picture 400 300\nwait 0.1\n");
    EXPECT_EQ(money->Money(), 0);
    EXPECT_EQ(Vacuum()->Robots().size(), 2u);
    EXPECT_EQ(rec.Taps.back().ClickType, ImageClickInfo::Type::Paid);
    EXPECT_EQ(TapState(), "3");

    for (const char* bad : {"x", "-2", ""}) {
        saves->SetRemainderClicks("animals", bad, false);
        Start();
        EXPECT_EQ(Vacuum()->PressedClicks, 0) << bad;
        EXPECT_EQ(Vacuum()->View().SelectedCount, 3) << bad;
    }
}

TEST_F(VacuumScene, SeveralRobotsRunAtOnceAndAResetRemovesThemAll) {
    Start();
    Script("press Game/Picture 100 100\npress Game/Picture 400 100\npress Game/Picture 256 400\nwait 0.6\n");
    ASSERT_EQ(Vacuum()->Robots().size(), 3u);
    EXPECT_EQ(Cover().GetPixelAlpha(100, 100), 0);
    EXPECT_EQ(Cover().GetPixelAlpha(400, 100), 0);
    EXPECT_EQ(Cover().GetPixelAlpha(256, 400), 0);
    Shot("/tmp/vacuum_three.png");
    Hidden().ResetState();
    EXPECT_TRUE(Vacuum()->Robots().empty());
    EXPECT_EQ(Vacuum()->Pool().IdleCount(), 3u);
    EXPECT_EQ(Vacuum()->View().SelectedCount, 3);
    Frames(10);
    EXPECT_EQ(Cover().OpenCount(), 0); // nothing drives on after the reset

    // Leaving the level takes the robots and their layer with the panel.
    Script("press Game/Picture 100 100\nwait 0.2\n");
    ASSERT_EQ(Vacuum()->Robots().size(), 1u);
    onGameBack.Invoke();
    Frames(3);
    EXPECT_EQ(pictureNode->FindChild("VacuumLayer"), nullptr);
}

TEST_F(VacuumScene, TapOnTheFarEdgeLaunchesNothingAndCostsNothing) {
    Start();
    for (int i = 0; i < 3; ++i) Script("press Game/Picture " + std::to_string(50 + 100 * i) + " 50\n");
    money->SetMoney(100);
    for (engine::Vec2 p : {engine::Vec2{512, 100}, engine::Vec2{100, 512}, engine::Vec2{-1, 100}}) {
        ImageClickInfo info;
        info.ClickPoint = p;
        info.IsPaid = true;
        Hidden().ProcessClickInfo(info);
    }
    Frames(2);
    EXPECT_EQ(money->Money(), 100);
    EXPECT_EQ(Vacuum()->PressedClicks, 3);
    EXPECT_EQ(Vacuum()->Robots().size(), 3u);
}

TEST(VacuumWalk, HeadingsTurnInwardAtTheEdges) {
    // The random source answers its range's midpoint, or its low end.
    auto mid = [](float lo, float hi) { return (lo + hi) / 2; };
    auto low = [](float lo, float) { return lo; };
    struct Case {
        engine::Vec2 p;
        float theta;
        float expectMid;
    } cases[] = {
        {{256, 256}, 350, 350},  // inside: the turn's midpoint is no turn
        {{512, 300}, 90, -90},   // right edge: back left
        {{300, 0}, 180, 0},      // bottom edge: up
        {{300, 512}, 0, 180},    // top edge: down
        {{0, 300}, -90, 90},     // left edge: right
        {{512, 0}, 45, -90},     // the right edge wins in the corner
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(PanelVacuumController::NextHeading(c.p, c.theta, 512, 512, 120, 45, mid), c.expectMid)
            << c.p.x << "," << c.p.y;
    // The remainder keeps the dividend's sign; a full left turn at an edge stays within its amplitude.
    EXPECT_FLOAT_EQ(PanelVacuumController::NextHeading({256, 256}, -300, 512, 512, 120, 45, low), -60);
    EXPECT_FLOAT_EQ(PanelVacuumController::NextHeading({256, 256}, 300, 512, 512, 120, 45, low), 180);
    // low end: r = 0, so the heading is the base itself
    EXPECT_FLOAT_EQ(PanelVacuumController::NextHeading({512, 256}, 0, 512, 512, 120, 45, low), -90);

    // Legs stop on the edge.
    auto q = PanelVacuumController::NextPoint({450, 256}, 150, 90, 512, 512);
    EXPECT_FLOAT_EQ(q.x, 512);
    EXPECT_NEAR(q.y, 256, 1e-3);
    q = PanelVacuumController::NextPoint({256, 100}, 150, 180, 512, 512);
    EXPECT_NEAR(q.y, 0, 1e-3);
    q = PanelVacuumController::NextPoint({256, 256}, 150, 45, 512, 512);
    EXPECT_NEAR(q.x, 256 + 150 / std::sqrt(2.f), 1e-3);
    EXPECT_NEAR(q.y, 256 + 150 / std::sqrt(2.f), 1e-3);
}

TEST_F(VacuumScene, OddTunablesAreBounded) {
    ASSERT_TRUE(modesSetting->SetConfig(ModesWith(
        "cleaner", R"({"hint_count": -4, "hint_cost": -1, "radius": -30, "line_length": -500, "level_reward": -2})")));
    setting.gameSettings.vacuumStepTime = -1;
    Start();
    const int coins = money->Money();
    EXPECT_EQ(Vacuum()->MaxFreeClicks, 0);
    EXPECT_EQ(Vacuum()->Cost(), 0);
    EXPECT_EQ(Vacuum()->TrackRadius(), 1.f);
    EXPECT_EQ(Vacuum()->LegLength(), 0.f);
    Script("press Game/Picture 256 256\nwait 2.5\n");
    EXPECT_EQ(money->Money(), coins);
    EXPECT_EQ(Cover().GetPixelAlpha(256, 256), 0); // paid at 0 coins: a robot that only turns on the spot
    EXPECT_EQ(Cover().GetPixelAlpha(256, 256 + 3), 255);
    EXPECT_TRUE(Vacuum()->Robots().empty());
    // No legs at all: the robot comes and goes.
    setting.gameSettings.vacuumDotsCount = -3;
    Start();
    Script("press Game/Picture 100 100\nwait 1\n");
    EXPECT_TRUE(Vacuum()->Robots().empty());
}
