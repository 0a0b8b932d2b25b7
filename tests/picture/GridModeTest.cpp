// The grid mode on a headless picture: every tap thickens the whole net by the quadratic
// scale, taps past max_clicks + 1 draw nothing, resuming from the count form, odd tunables.
#include <nlohmann/json.hpp>

#include <fstream>

#include "CoverTestSupport.h"
#include "engine/ImageCodec.h"
#include "engine/ScriptRunner.h"
#include "picture/modes/PanelGridController.h"
#include "picture/modes/PanelGridView.h"
#include "PictureSceneSupport.h"
#include "tools/reference/PrimitiveReference.h"

using namespace picture_test;
using GameMode = GameModeController::GameMode;

namespace {
std::string ModesWithNet(const std::string& net) {
    auto json = nlohmann::json::parse(BuiltInModesConfig);
    json["net"] = nlohmann::json::parse(net);
    return json.dump();
}

class GridScene : public PictureScene {
protected:
    void SetUp() override {
        PictureScene::SetUp();
        modes.SetMode(GameMode::Grid);
        ASSERT_TRUE(modesSetting->SetConfig(
            ModesWithNet(R"({"hint_count": 2, "hint_cost": 10, "max_clicks": 3, "level_reward": 3})")));
    }
    PanelGridController* Mode() { return dynamic_cast<PanelGridController*>(Hidden().Panel()); }
    void Press(float x, float y) {
        engine::ScriptRunner script(*runtime, "/tmp");
        ASSERT_TRUE(script.LoadText("press Game/Picture " + std::to_string(x) + " " + std::to_string(y) + "\nwait 0.1\n"));
        EXPECT_EQ(script.RunHeadless(5), 0) << script.Error();
    }
    // Whether the open pixels of the cover are exactly those of the reference net.
    long DifferenceFromNet(int half) {
        RawCover ref = RawCover::Of(cover_test::MakeBuffer(512, 512));
        PrimitiveReference::DrawGrid(ref, half, 13);
        for (int i = 0; i < 512 * 512; ++i)
            if ((Cover().GetPixelAlpha(i % 512, i / 512) == 0) != (ref.Alpha(i % 512, i / 512) == 0)) return i;
        return -1;
    }
};
} // namespace

TEST(GridThickness, QuadraticScaleOnA512Cover) {
    // 2 * 512 / (13 * (1 + 4 + 9)) = 5.63
    EXPECT_NEAR(PanelGridController::ThicknessUnit(512, 512, 3, 13), 5.626f, 0.001f);
    EXPECT_NEAR(PanelGridController::ThicknessUnit(512, 300, 3, 13), 5.626f, 0.001f); // the larger side
    EXPECT_EQ(PanelGridController::ThicknessUnit(512, 512, 0, 13), 0.f);
    EXPECT_EQ(PanelGridController::ThicknessUnit(512, 512, 3, 0), 0.f);
}

TEST_F(GridScene, TapsThickenTheWholeNetWhereverTheyLand) {
    StartLevel();
    ASSERT_TRUE(Mode());
    EXPECT_EQ(Mode()->View().SelectedCount, 2);
    money->SetMoney(100);
    struct Step {
        float x, y;
        int expectedHalf, drawnHalf;
    };
    // Corners and the middle alike; the third is 50, capped at 512 div 14 = 36 on the cover.
    const Step steps[] = {{2, 2, 5, 5}, {256, 256, 22, 22}, {509, 509, 50, 36}};
    int k = 0;
    for (const Step& s : steps) {
        Press(s.x, s.y);
        ++k;
        EXPECT_EQ(Mode()->PressedClicks, k);
        EXPECT_EQ(Mode()->HalfThickness(k), s.expectedHalf);
        EXPECT_EQ(DifferenceFromNet(s.drawnHalf), -1) << "tap " << k;
        if (k == 1) {
            auto image = runtime->Capture();
            ASSERT_TRUE(image);
            std::ofstream("/tmp/modesA_grid_tap1.png", std::ios::binary) << engine::EncodePng(*image);
        }
    }
    EXPECT_EQ(Mode()->View().SelectedCount, 0);
    // Half-thickness 22 on a period of 39 already opens the whole cover, and from 99 % open on
    // every tap is free.
    EXPECT_GE(Cover().OpenArea(), 0.99f);
    EXPECT_EQ(money->Money(), 100);
    EXPECT_EQ(TapState(), "2");
    EXPECT_EQ(rec.Taps.size(), 3u);

    // Tap n + 1 still counts (the net is already at its cap); tap n + 2 is still settled and
    // reported but draws nothing and is not counted.
    Press(100, 100);
    EXPECT_EQ(Mode()->PressedClicks, 4);
    Press(100, 100);
    EXPECT_EQ(Mode()->PressedClicks, 4);
    EXPECT_EQ(rec.Taps.size(), 5u);
    EXPECT_EQ(DifferenceFromNet(36), -1);
}

TEST_F(GridScene, ResumedLevelContinuesTheScale) {
    StartLevel();
    Press(10, 10);
    Press(10, 10);
    const std::string state = picture->GetDrawState();
    EXPECT_EQ(TapState(), "2");
    StartLevel(state); // a fresh panel from the saved strings
    ASSERT_TRUE(Mode());
    EXPECT_EQ(Mode()->PressedClicks, 2);
    EXPECT_EQ(Mode()->View().SelectedCount, 0);
    EXPECT_EQ(DifferenceFromNet(22), -1);
    Press(300, 300);
    EXPECT_EQ(Mode()->PressedClicks, 3); // k = 3
    EXPECT_EQ(DifferenceFromNet(36), -1);
}

TEST_F(GridScene, TapsPastTheFreeOnesArePaid) {
    ASSERT_TRUE(modesSetting->SetConfig(ModesWithNet(R"({"hint_count": 1, "hint_cost": 10, "max_clicks": 3, "level_reward": 3})")));
    StartLevel();
    money->SetMoney(10);
    Press(10, 10);
    EXPECT_LT(Cover().OpenArea(), 0.99f);
    Press(10, 10);
    EXPECT_EQ(money->Money(), 0);
    EXPECT_EQ(rec.Taps.back().ClickType, ImageClickInfo::Type::Paid);
    EXPECT_EQ(DifferenceFromNet(22), -1);
    EXPECT_EQ(TapState(), "1");
}

TEST_F(GridScene, ZeroMaxClicksIsClampedAndTheModePlaysOn) {
    ASSERT_TRUE(modesSetting->SetConfig(ModesWithNet(R"({"hint_count": 2, "hint_cost": 10, "max_clicks": 0, "level_reward": 3})")));
    StartLevel();
    ASSERT_TRUE(Mode());
    EXPECT_EQ(Mode()->MaxClickCount(), 1);
    Press(10, 10);
    // n = 1: unit = 2 * 512 / 13 = 78, capped to 36.
    EXPECT_EQ(DifferenceFromNet(36), -1);
    setting.gameSettings.gridLinesCount = 0; // a bad line count draws a single line, not a crash
    Press(10, 10);
    EXPECT_EQ(Mode()->PressedClicks, 2);
}
