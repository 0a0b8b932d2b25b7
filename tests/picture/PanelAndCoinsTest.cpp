// The marker row (sizes, reuse, lighting), the coin flights that pay for everything, and the
// pointer routing of the modes that do not tap.
#include "PictureSceneSupport.h"

#include "engine/InputSystem.h"
#include "engine/Text.h"
#include "picture/modes/PanelClicks.h"
#include "picture/modes/ProgressStepView.h"

using namespace picture_test;

TEST(PanelClicks, MarkersShrinkOnlyWhenTheyDoNotFit) {
    EXPECT_FLOAT_EQ(PanelClicks::MarkerSize(8, 600, 10, 90), 66.25f);
    EXPECT_FLOAT_EQ(PanelClicks::MarkerSize(3, 600, 10, 90), 90.f);
    EXPECT_FLOAT_EQ(PanelClicks::MarkerSize(0, 600, 10, 90), 90.f);
    EXPECT_FLOAT_EQ(PanelClicks::MarkerSize(100, 500, 10, 90), 0.f); // no room at all
}

TEST_F(PictureScene, MarkerRowIsReusedRelitAndSized) {
    StartLevel();
    PanelClicksView& view = Clicks()->View();
    const auto first = view.PlaceViews();
    ASSERT_EQ(first.size(), 3u);
    // The list runs against the row: its first marker is the row's last.
    EXPECT_EQ(first.front()->GetNode().SiblingIndex(), 2);
    Tap(100, 100);
    // The tap put out the first marker of the row (the last of the list).
    EXPECT_EQ(view.SelectedCount, 2);
    EXPECT_EQ(first[2]->GetNode().SiblingIndex(), 0);
    EXPECT_FALSE(first[2]->IsLit());
    EXPECT_TRUE(first[1]->IsLit());
    view.Clear(); // same count: the same markers, all lit again
    EXPECT_EQ(view.PlaceViews(), first);
    EXPECT_EQ(view.SelectedCount, 3);
    for (auto* m : view.PlaceViews()) EXPECT_TRUE(m->IsLit());

    view.SetProgress(0);
    view.FreeClick(); // none lit: nothing happens
    EXPECT_EQ(view.SelectedCount, 0);
    view.SetProgress(7);
    EXPECT_EQ(view.SelectedCount, 3);

    // Eight markers of 90 do not fit the 580-unit row with spacing 10: they shrink.
    view.SetProgress(0);
    view.SetData(3, 8);
    view.Clear();
    ASSERT_EQ(view.MarkerCount(), 8);
    EXPECT_FLOAT_EQ(view.PlaceViews()[0]->GetNode().Size().x, (580.f - 70.f) / 8);
    // Markers back from the pool come lit.
    for (auto* m : view.PlaceViews()) EXPECT_TRUE(m->IsLit());
}

TEST_F(PictureScene, AFlightShowsTheCoinsItCreditsAndClearsItAway) {
    moneyAnim->AddCoins(12);
    engine::Node* gain = moneyAnim->GetNode().FindChild("Gain");
    ASSERT_NE(gain, nullptr);
    EXPECT_EQ(gain->GetComponent<engine::Text>()->GetText(), "+12");
    const float startY = gain->AnchoredPosition().y;
    Seconds(0.6);
    ASSERT_NE(moneyAnim->GetNode().FindChild("Gain"), nullptr);
    EXPECT_GT(gain->AnchoredPosition().y, startY); // it rises with the coins
    Seconds(1.5);
    EXPECT_EQ(moneyAnim->GetNode().FindChild("Gain"), nullptr);
    moneyAnim->AddCoins(0);
    EXPECT_EQ(moneyAnim->GetNode().FindChild("Gain"), nullptr); // nothing paid, nothing shown
}

TEST_F(PictureScene, CoinFlightsCreditWhenTheyLandAndNeverGetLost) {
    const int start = money->Money();
    moneyAnim->AddCoins(4);
    EXPECT_EQ(moneyAnim->FlightsInAir(), 1);
    EXPECT_EQ(money->Money(), start);
    Seconds(1.5);
    EXPECT_EQ(money->Money(), start + 4);
    moneyAnim->AddCoins(12);
    EXPECT_EQ(moneyAnim->FlightsInAir(), 5);
    Seconds(0.5);
    EXPECT_EQ(money->Money(), start + 4); // credited once the last coin lands
    Seconds(1.5);
    EXPECT_EQ(money->Money(), start + 16);

    bool done = false;
    moneyAnim->AddCoins(6, [&] { done = true; });
    Seconds(2);
    EXPECT_TRUE(done);
    EXPECT_EQ(money->Money(), start + 16); // the caller credits
    done = false;
    moneyAnim->AddCoins(0, [&] { done = true; });
    EXPECT_TRUE(done);
    EXPECT_EQ(moneyAnim->FlightsInAir(), 0);

    bool landed = false;
    rec.Sounds.clear();
    moneyAnim->SpendACoin(pictureNode->CanvasPosition(), [&] { landed = true; });
    Seconds(1.5);
    EXPECT_TRUE(landed);
    EXPECT_NE(std::find(rec.Sounds.begin(), rec.Sounds.end(), "CoinsFlytoField"), rec.Sounds.end());
    EXPECT_EQ(rec.Sounds.back(), "CoinsFinish");

    // A coin view that goes with coins in the air credits them as it goes.
    engine::Node& layer = runtime->Scenes().Current().AddChild("OtherCoins");
    auto& other = layer.AddComponent<MoneyAnimView>(*money, setting, engine::Sprite::Whole(engine::Texture::Circle(8)));
    other.AddCoins(7);
    other.AnimateCoinView({100, 100}, 0.5f, 2);
    Frames(2);
    layer.Destroy();
    Frames(2);
    EXPECT_EQ(money->Money(), start + 16 + 7 + 2);
}

namespace {
// A stand-in for a mode that draws while the pointer is held.
class HeldPanel : public PanelModeController {
public:
    void Init(HiddenPictureController& hidden, const ModesSetting& modes) override {
        Bind(hidden, modes);
        _subscriptions += hidden.OnUnclick.Subscribe([this](const std::optional<ImageClickInfo>& i) {
            Releases.push_back(i.has_value());
        });
    }
    void ResetState() override {}
    void LoadData(const std::string&) override {}
    std::vector<engine::Vec2> Presses;
    std::vector<bool> Releases;

protected:
    void OnModeClick(const ImageClickInfo& info) override { Presses.push_back(info.ClickPoint); }
};
} // namespace

TEST_F(PictureScene, HeldStrokesTapEveryFrameAndEndOnRelease) {
    HeldPanel* held = nullptr;
    Hidden().Panels().Register(GameModeController::GameMode::LimitedErasure,
                               [&held](engine::Node& parent, HiddenPictureController&) {
                                   engine::Node& n = parent.AddChild("Held");
                                   held = &n.AddComponent<HeldPanel>();
                                   return PanelManager::Panel{held, &n};
                               });
    modes.SetMode(GameModeController::GameMode::LimitedErasure);
    StartLevel();
    ASSERT_TRUE(held);
    EXPECT_EQ(picture->CurrentInputMode(), PictureController::InputMode::Continuous);
    const engine::Rect r = pictureNode->LocalRect();
    auto canvas = [&](float x, float y) { return pictureNode->LocalToCanvas().Apply({r.x + x, r.y + y}); };
    runtime->Input().PointerDown(canvas(100, 100));
    Frames(3);
    runtime->Input().PointerMove(canvas(200, 150));
    Frames(2);
    runtime->Input().PointerUp(canvas(200, 150));
    Frames(2);
    ASSERT_GE(held->Presses.size(), 4u);
    EXPECT_NEAR(held->Presses.front().x, 100, 0.01);
    EXPECT_NEAR(held->Presses.back().x, 200, 0.01);
    EXPECT_NEAR(held->Presses.back().y, 150, 0.01);
    EXPECT_EQ(held->Releases, std::vector<bool>{true});
    const size_t presses = held->Presses.size();
    Frames(3);
    EXPECT_EQ(held->Presses.size(), presses); // nothing after the release
}

TEST_F(PictureScene, TutorialTapsAreNotReportedAndTheFrontImageGivesWayToTheFirstTap) {
    StartLevel();
    engine::Node* front = pictureNode->Find("Cover/Front");
    ASSERT_TRUE(front);
    EXPECT_TRUE(front->ActiveSelf()); // a level without saved taps starts with the front image
    Hidden().Context().Services.SuppressTapAnalytics = [] { return true; };
    Tap(100, 100);
    EXPECT_FALSE(front->ActiveSelf()); // the tap jumped the fade to its end
    EXPECT_TRUE(rec.Taps.empty());

    saves->SetRemainderClicks("animals", "1", false);
    StartLevel();
    EXPECT_FALSE(front->ActiveSelf()); // a resumed level shows no front image
}
