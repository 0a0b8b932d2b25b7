// The wiper mode on a headless picture: swings stamp the dirt with growing strength and
// scale, the tap gate, the finishing tap, the wiper save object and resuming, purchases that
// do not go through, odd tunables and patterns.
#include <nlohmann/json.hpp>

#include <fstream>

#include "engine/ImageCodec.h"
#include "engine/ScriptRunner.h"
#include "picture/modes/PanelCleanerController.h"
#include "picture/modes/PanelCleanerView.h"
#include "PictureSceneSupport.h"

using namespace picture_test;
using Type = ImageClickInfo::Type;
using GameMode = GameModeController::GameMode;

namespace {
std::string ModesWithWiper(const std::string& wiper) {
    auto json = nlohmann::json::parse(BuiltInModesConfig);
    json["wiper"] = nlohmann::json::parse(wiper);
    return json.dump();
}

class CleanerScene : public PictureScene {
protected:
    void SetUp() override {
        PictureScene::SetUp();
        modes.SetMode(GameMode::Cleaner);
    }
    PanelCleanerController* Mode() { return dynamic_cast<PanelCleanerController*>(Hidden().Panel()); }
    // A fully opaque dirt pattern the size of the cover.
    void SolidDirt() { ASSERT_TRUE(Mode()->SetDirt(std::vector<uint8_t>(512 * 512, 255), 512, 512)); }
    void Press(float x, float y) {
        engine::ScriptRunner script(*runtime, "/tmp");
        ASSERT_TRUE(script.LoadText("press Game/Picture " + std::to_string(x) + " " + std::to_string(y) + "\n"));
        EXPECT_EQ(script.RunHeadless(5), 0) << script.Error();
    }
    // A tap and both of its swings (1 s each, 0.15 s apart).
    void TapAndWait(float x = 256, float y = 256) {
        Press(x, y);
        Seconds(2.3);
    }
    void Shot(const std::string& path) {
        auto image = runtime->Capture();
        ASSERT_TRUE(image);
        std::ofstream(path, std::ios::binary) << engine::EncodePng(*image);
    }
};
} // namespace

TEST(CleanerStretch, FlatStretchRepeatsOrDropsEntries) {
    std::vector<uint8_t> out;
    PanelCleanerController::Stretch({1, 2, 3, 4}, 8, out);
    EXPECT_EQ(out, (std::vector<uint8_t>{1, 1, 2, 2, 3, 3, 4, 4}));
    PanelCleanerController::Stretch({1, 2, 3, 4}, 2, out);
    EXPECT_EQ(out, (std::vector<uint8_t>{2, 4}));
    PanelCleanerController::Stretch({1, 2, 3, 4}, 6, out);
    EXPECT_EQ(out, (std::vector<uint8_t>{1, 2, 2, 3, 4, 4}));
    PanelCleanerController::Stretch({}, 3, out);
    EXPECT_EQ(out, (std::vector<uint8_t>{0, 0, 0}));
}

TEST_F(CleanerScene, StrengthAndScaleGrowPerTapAndTheSwingsStamp) {
    StartLevel();
    ASSERT_TRUE(Mode());
    SolidDirt();
    EXPECT_EQ(Mode()->Scale(), 50);
    EXPECT_EQ(Mode()->View().ArmAngle(), Mode()->endAngle);
    struct Step {
        int alpha, scale;
    };
    // transparency_step 0.2: 51/102, 153/204, 255/255, 255/255; scale +50 up to 200.
    const Step steps[] = {{102, 100}, {204, 150}, {255, 200}, {255, 200}};
    money->SetMoney(100);
    int k = 0;
    for (const Step& s : steps) {
        Press(256, 256);
        ++k;
        if (k == 1) {
            Seconds(0.5); // mid-way through the forward swing
            EXPECT_LT(Mode()->View().ArmAngle(), 20.f);
            EXPECT_GT(Mode()->View().ArmAngle(), -20.f);
            Shot("/tmp/modesA_wiper_swing.png");
            // The stamp sweeps with the arm: the left half is wiped, the right not yet.
            EXPECT_EQ(Cover().GetPixelAlpha(100, 256), 255 - 51);
            EXPECT_EQ(Cover().GetPixelAlpha(400, 256), 255);
            // A tap while the swings run is ignored and not paid for.
            Press(10, 10);
            EXPECT_EQ(Mode()->PressedClicks, 1);
            Seconds(1.8);
            // Strength 102 over an opaque dirt pixel: 255 - 102.
            EXPECT_EQ(Cover().GetPixelAlpha(100, 256), 153);
            EXPECT_EQ(Cover().GetPixelAlpha(400, 256), 153);
            EXPECT_EQ(Mode()->View().ArmAngle(), Mode()->endAngle);
        } else {
            Seconds(2.3);
        }
        EXPECT_EQ(Mode()->PressedClicks, k);
        EXPECT_EQ(Mode()->Strength(), s.alpha) << "tap " << k;
        EXPECT_EQ(Mode()->Scale(), s.scale) << "tap " << k;
        EXPECT_TRUE(Mode()->CanClick());
    }
    EXPECT_EQ(TapState(), R"({"Alpha":255,"Scale":200,"Clicks":4})");
    // The solid dirt at full strength opened the whole cover on the third tap, and from 99 %
    // open on every tap is free.
    EXPECT_EQ(money->Money(), 100);
    EXPECT_EQ(rec.Taps.size(), 4u);
}

TEST_F(CleanerScene, TheFinishingTapOpensEverythingAndLaterTapsDoNothing) {
    saves->SetRemainderClicks("animals", R"({"Alpha":255,"Scale":200,"Clicks":4})", false);
    StartLevel();
    ASSERT_TRUE(Mode());
    EXPECT_EQ(Mode()->View().SelectedCount, 0);
    EXPECT_TRUE(Mode()->IsPaidClick()); // the (max + 1)-th tap is paid
    money->SetMoney(10);
    Press(256, 256);
    EXPECT_EQ(money->Money(), 0);
    EXPECT_EQ(Mode()->PressedClicks, 5);
    EXPECT_FALSE(Mode()->IsPaidClick());
    Seconds(1.2);
    EXPECT_EQ(Cover().OpenCount(), 0); // nothing is stamped on the finishing tap
    Seconds(1.5);                      // the backward swing began and the cover fades out
    Seconds(1.0);
    EXPECT_EQ(Cover().OpenCount(), 512 * 512);
    TapAndWait();
    EXPECT_EQ(Mode()->PressedClicks, 5);
    EXPECT_EQ(rec.Taps.size(), 2u); // the later tap is still reported
}

TEST_F(CleanerScene, AFinishingTapLeftMidWayOpensThePictureOnResume) {
    saves->SetRemainderClicks("animals", R"({"Alpha":255,"Scale":200,"Clicks":4})", false);
    StartLevel();
    money->SetMoney(10);
    Press(256, 256);
    Seconds(0.3);
    // The player leaves before the picture opened; the cover is saved as it is.
    const std::string state = picture->GetDrawState();
    EXPECT_EQ(TapState(), R"({"Alpha":255,"Scale":200,"Clicks":5})");
    onGameBack.Invoke();
    StartLevel(state);
    ASSERT_TRUE(Mode());
    EXPECT_EQ(Cover().OpenCount(), 512 * 512);
}

TEST_F(CleanerScene, ResumeRestoresStrengthAndScale) {
    StartLevel();
    SolidDirt();
    TapAndWait();
    const std::string state = picture->GetDrawState();
    EXPECT_EQ(TapState(), R"({"Alpha":102,"Scale":100,"Clicks":1})");
    StartLevel(state);
    ASSERT_TRUE(Mode());
    SolidDirt();
    EXPECT_EQ(Mode()->Strength(), 102);
    EXPECT_EQ(Mode()->Scale(), 100);
    EXPECT_EQ(Mode()->View().SelectedCount, 2);
    EXPECT_EQ(Cover().GetPixelAlpha(256, 256), 153);
    TapAndWait();
    EXPECT_EQ(Mode()->Strength(), 204);
    EXPECT_EQ(Mode()->Scale(), 150);
    EXPECT_EQ(Cover().GetPixelAlpha(256, 256), 255 - 204);

    // Saved objects that cannot be read (a negative scale, a missing member) start fresh.
    for (const char* bad : {R"({"Alpha":10,"Scale":-5,"Clicks":1})", R"({"Alpha":10,"Clicks":1})", "3"}) {
        saves->SetRemainderClicks("animals", bad, false);
        StartLevel();
        EXPECT_EQ(Mode()->PressedClicks, 0) << bad;
        EXPECT_EQ(Mode()->Scale(), 50) << bad;
    }
}

TEST_F(CleanerScene, APurchaseThatDoesNotGoThroughReopensTheGate) {
    saves->SetRemainderClicks("animals", R"({"Alpha":153,"Scale":150,"Clicks":3})", false);
    StartLevel();
    money->SetMoney(0);
    saves->SetActivityAppodeal(true);
    adReady = true;
    Press(256, 256);
    ASSERT_EQ(rec.VideoDialogs, 1);
    EXPECT_FALSE(Mode()->CanClick());
    FinishVideo(false); // closed without watching
    Frames(2);
    EXPECT_TRUE(Mode()->CanClick());
    EXPECT_EQ(Mode()->PressedClicks, 3);
    // The next tap asks again, and a watched video pays it.
    Press(256, 256);
    ASSERT_EQ(rec.VideoDialogs, 2);
    FinishVideo(true);
    Seconds(2.3);
    EXPECT_EQ(Mode()->PressedClicks, 4);
    EXPECT_EQ(rec.Taps.back().ClickType, Type::Rewarded);
    EXPECT_TRUE(Mode()->CanClick());
    // No coins and no ad: the offer closes and the gate opens again.
    adReady = false;
    Press(256, 256);
    EXPECT_GE(rec.Offers, 1);
    Frames(2);
    EXPECT_TRUE(Mode()->CanClick());
}

TEST_F(CleanerScene, OddTunablesAndPatternsAreFittedAndTheModePlaysOn) {
    ASSERT_TRUE(modesSetting->SetConfig(ModesWithWiper(
        R"({"hint_count": 3, "hint_cost": 10, "start_scale": -40, "transparency_step": 0.5, "max_clicks": 0, "level_reward": 3})")));
    StartLevel();
    ASSERT_TRUE(Mode());
    EXPECT_EQ(Mode()->MaxClicks(), 1);
    EXPECT_EQ(Mode()->Scale(), 1);
    // A pattern of 16 rows for a cover 512 wide is stretched to the cover first.
    ASSERT_TRUE(Mode()->SetDirt(std::vector<uint8_t>(16 * 16, 255), 16, 16));
    EXPECT_FALSE(Mode()->SetDirt(std::vector<uint8_t>(10, 255), 16, 16));
    TapAndWait();
    EXPECT_EQ(Mode()->DirtHeight(), 512);
    EXPECT_EQ(Mode()->Scale(), 200); // 1 + 200 div 1, capped
    EXPECT_EQ(Mode()->Strength(), 254); // trunc(127.5 + trunc(127.5))
    EXPECT_EQ(Cover().GetPixelAlpha(256, 256), 1);
    EXPECT_EQ(Cover().GetPixelAlpha(5, 500), 1);
}

TEST_F(CleanerScene, TheWiperFadesAtThePayoutAndGoesWithThePanel) {
    StartLevel();
    ASSERT_TRUE(Mode());
    ASSERT_NE(Mode()->View().Wiper(), nullptr);
    EXPECT_EQ(Mode()->View().WiperAlpha(), 1.f);
    const int64_t before = money->Money();
    moneyAnim->AnimSuccess();
    Seconds(3);
    EXPECT_EQ(money->Money(), before + 3 + 3); // the level reward and three lit markers
    EXPECT_EQ(Mode()->View().WiperAlpha(), 0.f);
    onGameStart.Invoke();
    Frames(1);
    EXPECT_EQ(pictureNode->FindChild("Wiper"), nullptr);
}
