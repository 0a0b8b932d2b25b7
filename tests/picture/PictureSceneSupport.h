/*
 * Builds a small game scene on a headless runtime and drives it through real pointer input and
 * fixed frame steps. SetUp opens preferences, then creates the managers in order of dependency and
 * calls Build, which can run again once the managers have been replaced. StartLevel raises the
 * start event and initialises the picture; Tap and Seconds then move the game forward. The
 * services handed to the picture are lambdas over the fixture: they read its flags at call time,
 * write to one record and park dialog callbacks until a test answers them.
 */
#pragma once
// A headless game screen with just the picture: runtime, preferences, coin balance, modes
// configuration, the picture with its cover and panel, the coin flight layer and a header
// coin icon. The picture services are recorded so tests can steer and inspect them.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "economy/MoneyAnimView.h"
#include "engine/CanvasGroup.h"
#include "engine/Files.h"
#include "engine/Image.h"
#include "engine/InputSystem.h"
#include "engine/Node.h"
#include "engine/Prefs.h"
#include "engine/Runtime.h"
#include "engine/SceneManager.h"
#include "engine/TempDir.h"
#include "engine/Texture.h"
#include "model/GameModeController.h"
#include "model/ModesSetting.h"
#include "model/Setting.h"
#include "persistence/MoneyManager.h"
#include "persistence/SaveManager.h"
#include "picture/HiddenPictureController.h"
#include "picture/modes/PanelClicksController.h"
#include "picture/modes/PanelClicksView.h"
#include "picture/PictureController.h"
#include "picture/PictureFadeController.h"

namespace picture_test {

// The built-in modes configuration with "basic" set as a test wants it.
inline std::string ModesWithBasic(int hintCount, int hintCost, int radius, int levelReward) {
    std::string json = BuiltInModesConfig;
    const std::string from = R"("basic": {"hint_count": 5, "hint_cost": 10, "radius": 60, "level_reward": 3})";
    const std::string to = "\"basic\": {\"hint_count\": " + std::to_string(hintCount) +
                           ", \"hint_cost\": " + std::to_string(hintCost) + ", \"radius\": " +
                           std::to_string(radius) + ", \"level_reward\": " + std::to_string(levelReward) + "}";
    // The text to replace must occur in the built-in configuration character for character. If it
    // does not, find returns npos and replace throws std::out_of_range, so a mismatch cannot pass
    // as the default values.
    json.replace(json.find(from), from.size(), to);
    return json;
}

// What the picture told the rest of the game.
struct Recorded {
    std::vector<PictureTapReport> Taps;
    // Sounds collects cues from both the coin layer and the picture services, in the order they
    // were played.
    std::vector<std::string> NoRewarded, OfferDialogs, Sounds;
    std::vector<std::pair<std::string, int>> Spent, Earned;
    int Offers = 0, VideoDialogs = 0, NoTapAchievements = 0;
};

class PictureScene : public ::testing::Test {
protected:
    void SetUp() override {
        engine::RuntimeOptions o;
        o.Headless = true;
        std::string error;
        runtime = engine::Runtime::Create(o, &error);
        ASSERT_TRUE(runtime) << error;
        prefs = engine::Prefs::Open(dir.Path("prefs.db"), &error);
        ASSERT_TRUE(prefs) << error;
        // Three hints, cost 10, radius 60, reward 3. Set before ModesSetting is constructed from
        // these settings.
        setting.gameSettings.modesConfig = ModesWithBasic(3, 10, 60, 3);
        modes.SetMode(GameModeController::GameMode::Clicks);
        saves = std::make_unique<SaveManager>(*prefs, GameClock(), &setting);
        saves->SetModeController(&modes);
        // Read on each call, so a test can change the language after the screen is built.
        saves->SetLanguageProvider([this] { return language; });
        money = std::make_unique<MoneyManager>(*saves);
        modesSetting = std::make_unique<ModesSetting>(setting.gameSettings);
        Build();
    }

    void TearDown() override {
        runtime->Scenes().Load("empty", {});
        runtime->Step(1.0 / 45);
    }

    // The screen: Game/Picture (512 x 512 at the top), Game/Panel below it, Game/Coins (the
    // flight layer) and Game/Header/CoinIcon.
    void Build() {
        // Each run reassigns the node, coin and picture pointers to the new scene, so pointers a
        // test copied from an earlier Build must not be used afterwards.
        runtime->Scenes().Load("game", {[this](engine::Node& root) {
            engine::Node& game = root.AddChild("Game");
            game.Stretch();
            engine::Node& header = game.AddChild("Header");
            header.Place({0.5f, 1.f}, {0, -50}, {720, 100});
            engine::Node& icon = header.AddChild("CoinIcon");
            icon.Place({1.f, 0.5f}, {-60, 0}, {60, 60});
            pictureNode = &game.AddChild("Picture");
            pictureNode->Place({0.5f, 1.f}, {0, -380}, {512, 512});
            panelNode = &game.AddChild("Panel");
            panelNode->Place({0.5f, 1.f}, {0, -720}, {600, 100});
            engine::Node& coins = game.AddChild("Coins");
            coins.Stretch();
            moneyAnim = &coins.AddComponent<MoneyAnimView>(*money, setting, engine::Sprite::Whole(engine::Texture::Circle(32)));
            moneyAnim->SetAreas(&icon, panelNode, pictureNode);
            moneyAnim->PlaySound = [this](std::string_view cue) { rec.Sounds.emplace_back(cue); };

            PictureContext ctx{setting, modes, *modesSetting, *saves, *money};
            ctx.MoneyAnim = moneyAnim;
            // The events belong to the fixture and outlive a rebuilt screen; StartLevel invokes
            // this same onGameStart.
            ctx.OnGameStart = &onGameStart;
            ctx.OnGameBack = &onGameBack;
            WireServices(ctx.Services);
            picture = &PictureController::Build(*pictureNode, *panelNode, std::move(ctx));
            // Ignores the pack and picture names and goes through the virtual LevelPicture, so a
            // derived fixture can supply other artwork. A test may also replace the loader before
            // it starts a level.
            picture->LoadPicture = [this](const std::string&, const std::string&) { return LevelPicture(); };
        }});
        runtime->Step(1.0 / 45);
    }

    virtual std::shared_ptr<engine::Texture> LevelPicture() {
        auto tex = engine::Texture::Create(256, 256);
        // Four bytes per pixel: red becomes 200 and alpha 255, while green and blue stay as Create
        // left them.
        for (size_t i = 0; i < tex->PixelVector().size(); i += 4) {
            tex->Pixels()[i] = 200;
            tex->Pixels()[i + 3] = 255;
        }
        return tex;
    }

    void WireServices(PictureServices& s) {
        s.CanShowRewardedClick = [this] { return adReady; };
        s.ShowPromoOffer = [this](PictureServices::Closed closed) {
            ++rec.Offers;
            // Stored before the flag is checked, so immediate and delayed closing take the same
            // path. With offersCloseAtOnce set, the callback runs before ShowPromoOffer returns.
            pendingOffer = std::move(closed);
            if (offersCloseAtOnce) CloseOffer();
        };
        s.ShowVideoTapDialog = [this](std::function<void(bool)> result) {
            ++rec.VideoDialogs;
            // Never answered on its own: the result waits for FinishVideo, and a second request
            // replaces the first.
            pendingVideo = std::move(result);
        };
        s.IsLevelActive = [this] { return levelActive; };
        s.PlaySound = [this](std::string_view cue) { rec.Sounds.emplace_back(cue); };
        s.ReportPictureTap = [this](const PictureTapReport& r) { rec.Taps.push_back(r); };
        s.ReportNoRewardedVideo = [this](std::string_view place) { rec.NoRewarded.emplace_back(place); };
        s.ReportCoinsSpent = [this](std::string_view, std::string_view item, int n) { rec.Spent.emplace_back(item, n); };
        s.ReportCoinsEarned = [this](std::string_view, std::string_view item, int n) { rec.Earned.emplace_back(item, n); };
        s.ReportOfferDialog = [this](std::string_view d) { rec.OfferDialogs.emplace_back(d); };
        s.ReportSolvedWithoutTaps = [this] { ++rec.NoTapAchievements; };
    }

    void CloseOffer() {
        // Moved to a local before the call, so a callback that opens another offer can store a new
        // one without overwriting the function being run. With nothing pending, this does nothing.
        if (auto c = std::move(pendingOffer)) c();
    }
    void FinishVideo(bool watched) {
        if (auto v = std::move(pendingVideo)) v(watched);
    }

    PictureLevel Level(const std::string& pack = "animals") {
        PictureLevel l;
        l.OpenPackId = pack;
        l.PicturePackId = pack;
        l.PictureName = "donkey";
        l.LevelNumber = 4;
        l.Word = "donkey";
        return l;
    }

    // Without a state the picture gets nullopt; a resumed level passes the saved one. Can be
    // called repeatedly on the same screen.
    void StartLevel(const std::optional<std::string>& state = std::nullopt, const std::string& pack = "animals") {
        onGameStart.Invoke();
        picture->Init(Level(pack), state);
        Frames(2);
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) runtime->Step(1.0 / 45);
    }
    // The extra frame makes up for truncation, so at least the requested time passes: 1.5 s gives
    // 67.5, cut to 67, plus 1 is 68 frames, about 1.51 s.
    void Seconds(double s) { Frames(static_cast<int>(s * 45) + 1); }

    // A press at a point of the picture in cover pixels (from its lower-left corner).
    void Tap(float x, float y) {
        // The rect's corner is added because local coordinates need not start at the lower-left
        // corner. Down and up are both sent before the next frame step.
        const engine::Rect r = pictureNode->LocalRect();
        const engine::Vec2 canvas = pictureNode->LocalToCanvas().Apply({r.x + x, r.y + y});
        runtime->Input().PointerDown(canvas);
        runtime->Input().PointerUp(canvas);
        Seconds(0.4); // the hole grows
    }

    HiddenPictureController& Hidden() { return picture->HiddenPicture(); }
    PixelBuffer& Cover() { return picture->Fade().Pixels(); }
    // Null when the current panel belongs to another mode.
    PanelClicksController* Clicks() { return dynamic_cast<PanelClicksController*>(Hidden().Panel()); }
    // Returns -1 without a Clicks panel, to tell that apart from a row with no marker lit.
    int Lit() { return Clicks() ? Clicks()->View().SelectedCount : -1; }
    std::string TapState(const std::string& pack = "animals") { return saves->GetRemainderClicks(pack); }

    // Members are destroyed in reverse order, so the folder outlasts the preferences opened inside
    // it, and saves outlasts the money manager built on it.
    glimmo_test::TempDir dir;
    std::unique_ptr<engine::Prefs> prefs;
    Setting setting;
    GameModeController modes;
    std::string language = "en";
    std::unique_ptr<SaveManager> saves;
    std::unique_ptr<MoneyManager> money;
    std::unique_ptr<ModesSetting> modesSetting;
    engine::Event<> onGameStart, onGameBack;
    engine::Node* pictureNode = nullptr;
    engine::Node* panelNode = nullptr;
    MoneyAnimView* moneyAnim = nullptr;
    PictureController* picture = nullptr;
    Recorded rec;
    bool adReady = false, levelActive = true, offersCloseAtOnce = true;
    PictureServices::Closed pendingOffer;
    std::function<void(bool)> pendingVideo;
    // Last, so the screen goes before the services it uses.
    std::unique_ptr<engine::Runtime> runtime;
};

} // namespace picture_test
