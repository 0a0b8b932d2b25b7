// The cars mode on a bare headless picture: lanes under the finger, a car crossing its lane
// while the band clears behind it, driven lanes that cost nothing, the cars object and a
// level resumed with its lanes driven.
#include "PictureSceneSupport.h"

#include "engine/Image.h"
#include "engine/ImageCodec.h"
#include "engine/ScriptRunner.h"
#include "picture/modes/CarView.h"
#include "picture/modes/PanelCarsController.h"
#include "picture/modes/PanelCarsView.h"

using namespace picture_test;
using Mode = GameModeController::GameMode;

namespace {
class CarsScene : public PictureScene {
protected:
    void SetUp() override {
        PictureScene::SetUp();
        modes.SetMode(Mode::Cars); // built-in "cars": 2 free taps at 10 coins, 6 lanes
    }
    PanelCarsController* Cars() { return dynamic_cast<PanelCarsController*>(Hidden().Panel()); }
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
    // Whether every pixel of the rows is open.
    bool RowsOpen(int from, int to) {
        for (int y = from; y <= to; ++y)
            for (int x = 0; x < 512; ++x)
                if (Cover().GetPixelAlpha(x, y) != 0) return false;
        return true;
    }
    int OpenInRow(int y) {
        int n = 0;
        for (int x = 0; x < 512; ++x) n += Cover().GetPixelAlpha(x, y) == 0;
        return n;
    }
};
} // namespace

TEST(CarsLanes, LaneOfARow) {
    struct Case {
        float y;
        int height, lanes, lane;
    } cases[] = {
        {0, 512, 6, 0},    {84.9f, 512, 6, 0}, {85, 512, 6, 1},  {300, 512, 6, 3},
        {510, 512, 6, 5},  {511, 512, 6, 5},   {-0.5f, 512, 6, -1}, // below the cover
        {100, 512, 0, -1}, {100, 512, -3, -1}, {100, 4, 6, -1},      // no lanes, or thinner than a pixel
        {5000, 512, 6, 5},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PanelCarsController::LaneOf(c.y, c.height, c.lanes), c.lane) << c.y << " " << c.lanes;
}

TEST_F(CarsScene, ACarCrossesItsLaneClearingTheBandBehindIt) {
    StartLevel();
    ASSERT_NE(Cars(), nullptr);
    PanelCarsView& view = Cars()->View();
    ASSERT_EQ(view.Cars().size(), 6u);
    EXPECT_EQ(view.SelectedCount, 2);
    CarView* car3 = view.CarOfLane(3);
    ASSERT_NE(car3, nullptr);
    EXPECT_EQ(car3, view.Cars()[2]); // the list runs from the top lane down
    EXPECT_NEAR(car3->GetNode().AnchoredPosition().y, 3 * 85 + 42.5f, 0.01);

    Script("press Game/Picture 200 300\nwait 0.45\n");
    // Half way: the car is in the middle of lane 3 and the band is open up to it.
    EXPECT_TRUE(car3->IsDriven());
    const float half = car3->GetNode().Size().x / 2;
    EXPECT_GT(car3->X() - half, 150);
    EXPECT_LT(car3->X() - half, 350);
    const int open = OpenInRow(300);
    EXPECT_GT(open, 150);
    EXPECT_LT(open, 350);
    EXPECT_EQ(Cover().GetPixelAlpha(5, 300), 0);
    EXPECT_EQ(Cover().GetPixelAlpha(500, 300), 255);
    EXPECT_EQ(OpenInRow(254), 0); // lane 2 is untouched
    Shot("/tmp/cars_mid.png");
    Script("wait 1.0\n");
    // Lane 3 is rows 255 .. 340; the car went off and faded.
    EXPECT_TRUE(RowsOpen(255, 340));
    EXPECT_EQ(OpenInRow(341), 0);
    EXPECT_EQ(Cover().OpenCount(), 86 * 512);
    EXPECT_FLOAT_EQ(car3->X(), 512 + half);
    EXPECT_FLOAT_EQ(car3->Alpha(), 0.f);
    EXPECT_EQ(TapState(), R"({"CirclePoints":1,"ClickedX":[3]})");
    EXPECT_EQ(view.SelectedCount, 1);

    // A second tap on the driven lane costs nothing and does nothing.
    const size_t taps = rec.Taps.size();
    Script("press Game/Picture 100 260\nwait 0.2\n");
    EXPECT_EQ(rec.Taps.size(), taps);
    EXPECT_EQ(Cars()->PressedClicks, 1);

    // The top two rows drive the top lane, which reaches the top edge.
    Script("press Game/Picture 100 511\nwait 1.5\n");
    EXPECT_TRUE(RowsOpen(425, 511));
    EXPECT_EQ(TapState(), R"({"CirclePoints":2,"ClickedX":[3,5]})");
}

TEST_F(CarsScene, PaidLanesThenEveryLaneDrivenIgnoresTaps) {
    StartLevel();
    money->SetMoney(40);
    for (int lane = 0; lane < 6; ++lane)
        Script("press Game/Picture 256 " + std::to_string(lane * 85 + 40) + "\nwait 0.05\n");
    Script("wait 1.5\n");
    EXPECT_EQ(money->Money(), 0); // two free, four at 10
    EXPECT_EQ(Cover().OpenCount(), 512 * 512);
    EXPECT_EQ(TapState(), R"({"CirclePoints":2,"ClickedX":[0,1,2,3,4,5]})");
    money->SetMoney(10);
    Script("press Game/Picture 256 256\nwait 0.2\n");
    EXPECT_EQ(money->Money(), 10);
    EXPECT_EQ(Cars()->PressedClicks, 6);
}

TEST_F(CarsScene, ResumedLevelClearsItsLanesAtOnceAndShowsTheirCarsGone) {
    saves->SetRemainderClicks("animals", R"({"CirclePoints":1,"ClickedX":[2,0]})", false);
    StartLevel();
    PanelCarsView& view = Cars()->View();
    EXPECT_EQ(view.SelectedCount, 1);
    EXPECT_EQ(Cars()->PressedClicks, 1);
    EXPECT_EQ(view.ClickedX(), (std::vector<int>{2, 0}));
    EXPECT_TRUE(RowsOpen(0, 85));
    EXPECT_TRUE(RowsOpen(170, 255));
    EXPECT_EQ(OpenInRow(100), 0);
    for (int lane : {0, 2}) {
        EXPECT_FLOAT_EQ(view.CarOfLane(lane)->Alpha(), 0.f);
        EXPECT_FLOAT_EQ(view.CarOfLane(lane)->X(), view.CarOfLane(lane)->moveX);
    }
    EXPECT_FLOAT_EQ(view.CarOfLane(1)->Alpha(), 1.f);
    EXPECT_FLOAT_EQ(view.CarOfLane(1)->X(), view.CarOfLane(1)->GetNode().Size().x / 2); // parked inside
    Shot("/tmp/cars_resumed.png");

    // Saved and left, then played again from the saved cover and string.
    Script("press Game/Picture 256 400\nwait 1.5\n");
    const std::string state = picture->GetDrawState();
    const std::string taps = TapState();
    EXPECT_EQ(taps, R"({"CirclePoints":2,"ClickedX":[2,0,4]})");
    std::vector<uint8_t> before(Cover().Pixels().begin(), Cover().Pixels().end());
    onGameBack.Invoke();
    Frames(1);
    EXPECT_EQ(pictureNode->FindChild("CarsLayer"), nullptr);
    StartLevel(state);
    EXPECT_TRUE(std::equal(before.begin(), before.end(), Cover().Pixels().begin()));
    EXPECT_EQ(Cars()->GetDataToSave(), taps);
    EXPECT_EQ(Cars()->View().SelectedCount, 0);
}

TEST_F(CarsScene, DamagedSavesAndOddLaneCountsPlayOn) {
    // Lanes out of range or twice are skipped; the rest resumes.
    saves->SetRemainderClicks("animals", R"({"CirclePoints":9,"ClickedX":[7,1,1,6]})", false);
    StartLevel();
    EXPECT_EQ(Cars()->View().ClickedX(), std::vector<int>{1});
    EXPECT_EQ(Cars()->PressedClicks, 2); // capped at the free taps
    EXPECT_TRUE(RowsOpen(85, 170));
    for (const char* bad : {"3", R"({"CirclePoints":-1,"ClickedX":[]})", R"({"ClickedX":[1]})", "{"}) {
        saves->SetRemainderClicks("animals", bad, false);
        StartLevel();
        EXPECT_EQ(Cars()->PressedClicks, 0) << bad;
        EXPECT_TRUE(Cars()->View().ClickedX().empty()) << bad;
        EXPECT_EQ(Cover().OpenCount(), 0) << bad;
    }

    // No lanes: taps are ignored. Too many: capped at the most lanes a level may have.
    setting.gameSettings.carsHeight = 0;
    StartLevel();
    EXPECT_TRUE(Cars()->View().Cars().empty());
    Script("press Game/Picture 256 256\nwait 0.3\n");
    EXPECT_EQ(Cars()->PressedClicks, 0);
    EXPECT_EQ(Cover().OpenCount(), 0);
    setting.gameSettings.carsHeight = 100000;
    StartLevel();
    EXPECT_EQ(Cars()->LaneCount(), PanelCarsController::MaxLanes);
    Script("press Game/Picture 256 256\nwait 1.5\n");
    EXPECT_EQ(OpenInRow(256), 512);
}

TEST_F(CarsScene, SolvedLevelPaysAndTheCarsFadeAway) {
    StartLevel();
    Script("press Game/Picture 256 40\nwait 1.5\n");
    const int before = money->Money();
    Hidden().DoFadeToOne(0.3f);
    moneyAnim->AnimSuccess();
    Seconds(2);
    EXPECT_EQ(money->Money(), before + 3 + 1); // level reward 3, one lit marker
    for (CarView* car : Cars()->View().Cars()) EXPECT_FLOAT_EQ(car->Alpha(), 0.f);
}
