// The main screen on the headless game against a loopback content server: the tutorial for a
// new player, the owned row and the sale grid, buying a pack (download first, coins after),
// failed and cancelled downloads, the free re-download of an owned pack, the daily bonus, Play.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "app/AppHarness.h"
#include "app/GameApp.h"
#include "app/GameParts.h"
#include "economy/CoinStore.h"
#include "economy/PromoActionController.h"
#include "economy/StoreItem.h"
#include "economy/PurchasedDialogController.h"
#include "engine/Button.h"
#include "engine/CanvasGroup.h"
#include "engine/Files.h"
#include "engine/ImageCodec.h"
#include "engine/Json.h"
#include "engine/Prefs.h"
#include "engine/ScrollView.h"
#include "engine/ZipWriter.h"
#include "gameplay/GameController.h"
#include "model/DateTime.h"
#include "packs/MainController.h"
#include "packs/Pack.h"
#include "packs/PackManager.h"
#include "packs/PackRules.h"
#include "packs/PacksManager.h"
#include "packs/PackTestSupport.h"
#include "packs/PackView.h"
#include "packs/ProgressController.h"
#include "persistence/GameState.h"
#include "persistence/MoneyManager.h"
#include "persistence/SaveManager.h"
#include "platform/local/LocalAdsService.h"
#include "platform/local/LocalGamesService.h"
#include "support/LocalHttpServer.h"
#include "ui/Header.h"
#include "ui/IPlayService.h"
#include "ui/ScreensControllers.h"

namespace {

// Fills a 64 by 64 picture with one opaque colour: the buffer is 64 * 64 * 4 = 16384 bytes, and
// the loop walks it one four-byte pixel at a time. The result is a real PNG, so the icon route
// serves something that decodes.
std::string SmallPng(uint8_t r, uint8_t g, uint8_t b) {
    engine::ImageRgba image;
    image.Width = image.Height = 64;
    image.Pixels.resize(64 * 64 * 4);
    for (size_t i = 0; i < image.Pixels.size(); i += 4) {
        image.Pixels[i] = r;
        image.Pixels[i + 1] = g;
        image.Pixels[i + 2] = b;
        image.Pixels[i + 3] = 255;
    }
    return engine::EncodePng(image);
}

// GoogleTest builds a new fixture for every test, so the game, the content server and its routes
// start afresh each time. The helpers drive the game through node paths, and most tests begin with
// StartWithCatalogue.
class MainScreenTest : public ::testing::Test {
protected:
    // Only prepares options and routes; no game runs yet. A test can therefore still change
    // H.options or replace a route before it starts the game, as the cancel test does.
    void SetUp() override {
        H.options.Parts = GameParts::Default();
        // Kept short so that the time-out case fails well inside its five-second wait. A test that
        // serves a slow body has to raise it before the start.
        H.options.Settings.WebTimeoutSeconds = 0.6;
        H.Paced = true;
        // Only garden gets an archive, with the two pictures tree and leaf; damaging leaf.jpg
        // later relies on that second picture. The sports pack added to the catalogue has neither
        // icon nor archive here.
        Server.Serve("/icons/garden.png", SmallPng(90, 180, 110));
        Server.Serve("/icons/planets.png", SmallPng(60, 70, 160));
        Server.Serve("/packs/garden.zip", pack_test::PackArchive({"tree", "leaf"}));
    }

    // Starts once (the first run copies the built-in content), then writes a newer catalogue
    // with packs on sale and starts again on it.
    void StartWithCatalogue(int money, const std::function<void(SaveManager&)>& prefs = {}) {
        H.StartReady();
        auto builtIn = engine::ParseJson(*engine::Files::ReadFile(H.Data("config.json")));
        // An ASSERT in a helper leaves only the helper, not the test that called it, so after a
        // failure here the test body still runs on and may report follow-up failures.
        ASSERT_TRUE(builtIn);
        // The built-in packs stay in the copy and the packs on sale are appended to them, which is
        // why tests find animals and food next to garden.
        engine::Json catalogue = *builtIn;
        catalogue["version"] = "9.0.0";
        // Every address comes from the id: "garden" gives /packs/garden.zip and /icons/garden.png.
        // An id passed here has to match the routes set in SetUp if its files are to load.
        auto sale = [&](const std::string& id, int price, int type) {
            pack_test::PackSpec spec{id, 1, price, type, false, Server.Url("/packs/" + id + ".zip")};
            engine::Json json = pack_test::PackJson(spec);
            json["url_icon"] = Server.Url("/icons/" + id + ".png");
            json["url_promo"] = Server.Url("/icons/" + id + ".png");
            json["title"] = {{"en", id == "garden" ? "Garden" : id == "planets" ? "Planets" : "Sports"}};
            json["description"] = {{"en", "Forests, rivers and mountains"}};
            catalogue["packs"].push_back(json);
        };
        // The last argument is the pack type and it shows on the card: garden with type 2 wears a
        // ribbon, sports with type 4 does not. Garden's price of 150 is the boundary that the
        // purchase tests use with balances of 150 and 149.
        sale("garden", 150, 2);
        sale("planets", 300, 1);
        sale("sports", 120, 4);
        ASSERT_TRUE(engine::Files::WriteFileAtomic(H.Data("config.json"), engine::DumpJson(catalogue)));
        // The file must be written before this restart, because the second start is the one meant
        // to read it. The callback clears the tutorial flag so that the main screen opens, sets
        // the balance, and runs the test's own changes last, so they can override both.
        H.Restart([money, prefs](GameApp& app) {
            SaveManager& save = *app.Services().SaveManager;
            save.SetTutorialPackActivity(false);
            MoneyManager(save).SetMoneyNotSaveDate(money);
            if (prefs) prefs(save);
        });
        // Main() is null until the screen's node exists, so it is tested before IsLoaded on each
        // pass.
        ASSERT_TRUE(H.RunUntil([this] { return Main() && Main()->IsLoaded(); }, 5));
        H.Seconds(0.5);
    }

    // Looks the screen up anew on every call and returns null when the node or its component is
    // absent. Callers should not keep the pointer across H.Restart, which replaces the running
    // game.
    MainController* Main() {
        engine::Node* screen = H.Find("Main");
        return screen ? screen->GetComponent<MainController>() : nullptr;
    }
    // The path of the card showing a pack, in the row or the grid ("" when none).
    std::string CardPath(const std::string& id) {
        // The row is searched first, so a pack found in both lists is reported in the row.
        // Children without a PackView, or whose view holds no pack yet, are skipped.
        for (const char* list : {"Main/Row/Content", "Main/Grid/Content"}) {
            engine::Node* content = H.Find(list);
            if (!content) continue;
            for (auto& child : content->Children()) {
                auto* view = child->GetComponent<PackView>();
                if (view && view->CurrentPack() && view->CurrentPack()->Id() == id)
                    return std::string(list) + "/" + child->Name();
            }
        }
        return "";
    }
    // Scrolls the card's list to it and taps it.
    void TapCard(const std::string& id) {
        // The path is resolved once, before scrolling. An unknown pack stops here with its id in
        // the message, and nothing is tapped.
        const std::string card = CardPath(id);
        ASSERT_FALSE(card.empty()) << id;
        // Cuts the path back to the node that carries the ScrollView: "Main/Grid/Content/" plus a
        // card name becomes "Main/Grid".
        const std::string list = card.substr(0, card.find("/Content"));
        H.Find(list)->GetComponent<engine::ScrollView>()->ScrollTo(*H.Find(card));
        // A few frames run between the scroll and the tap, so the tap comes after the list has
        // moved.
        H.Step(3);
        H.Tap(card + "/Face");
    }
    // rfind with position 0 is a starts-with test. A pack without a card gives an empty path,
    // which does not start with the prefix, so the answer is false.
    bool InRow(const std::string& id) { return CardPath(id).rfind("Main/Row", 0) == 0; }
    int Money() { return H.Context().Money()->Money(); }
    SaveManager& Save() { return *H.Context().SaveManager(); }
    // Takes any path below Dialogs, so it can wait for a button inside a dialog as well as for the
    // dialog. It checks only that the node exists, not that it is active or visible.
    bool Open(const std::string& dialog) { return H.Find("Dialogs/" + dialog) != nullptr; }
    void WaitDialogs(double seconds = 1) { H.Seconds(seconds); }
    // Writes a picture only when GLIMMO_SHOTS names a folder. A failed capture or write is
    // ignored, so screenshots never decide a test's result.
    void Shot(const std::string& name) {
        if (const char* dir = std::getenv("GLIMMO_SHOTS")) {
            auto image = H.runtime->Capture();
            if (image) engine::Files::WriteFileAtomic(engine::Files::JoinPath(dir, name + ".png"), engine::EncodePng(*image));
        }
    }
    // Taps the card of a pack on sale, then the purchase dialog's buy button.
    void Buy(const std::string& id) {
        TapCard(id);
        // Waits for the button rather than the dialog, since the button is what gets tapped next.
        ASSERT_TRUE(H.RunUntil([this] { return Open("PurchasedDialog/Content/ButtonOne"); }, 3));
        H.Seconds(0.5);
        // Returns straight after the tap without waiting for an outcome, so callers can look at
        // the very first frame of the download or wait for the offer or the error instead.
        H.Tap("Dialogs/PurchasedDialog/Content/ButtonOne");
    }

    glimmo_test::AppHarness H;
    LocalHttpServer Server;
};

// Uses StartReady alone, because StartWithCatalogue would clear the tutorial flag that this test
// depends on.
TEST_F(MainScreenTest, NewPlayerLandsInTheTutorialPack) {
    H.options.Parts = GameParts::Default();
    H.StartReady();
    ASSERT_TRUE(H.RunUntil([this] { return H.Context().ScreensControllers->CurrentScreen() == ScreensControllers::Screens::Game; }, 3));
    EXPECT_TRUE(Save().TutorialPackActivity());
}

TEST_F(MainScreenTest, ProgressElsewhereSkipsTheTutorial) {
    H.StartReady();
    // Only a level reached in another language ("de") is stored. The tutorial flag is left alone,
    // so the final check shows that the start itself cleared it.
    H.Restart([](GameApp& app) { app.Services().SaveManager->SetCurrentLevelPack("animals", 3, "de", false); });
    H.Seconds(1);
    EXPECT_EQ(H.Context().ScreensControllers->CurrentScreen(), ScreensControllers::Screens::Main);
    EXPECT_FALSE(Save().TutorialPackActivity());
}

TEST_F(MainScreenTest, ShowsOwnedPacksInTheRowAndPacksOnSaleInTheGrid) {
    StartWithCatalogue(500);
    EXPECT_EQ(H.Context().ScreensControllers->CurrentScreen(), ScreensControllers::Screens::Main);
    EXPECT_TRUE(InRow("animals"));
    EXPECT_TRUE(InRow("food"));
    // Comparing with 0 demands that the path begins with the grid; a missing card would give npos
    // and fail as well.
    EXPECT_EQ(CardPath("garden").rfind("Main/Grid", 0), 0u);
    EXPECT_EQ(CardPath("planets").rfind("Main/Grid", 0), 0u);
    // A paid pack on sale has no ribbon; a sale pack has its ribbon and price.
    EXPECT_FALSE(H.Find(CardPath("sports") + "/Ribbon")->ActiveSelf());
    EXPECT_TRUE(H.Find(CardPath("garden") + "/Ribbon")->ActiveSelf());
    // Searches for the number inside the label instead of comparing the whole text, so markup
    // around the price does not matter.
    EXPECT_NE(H.TextAt(CardPath("garden") + "/Face/Price/Label").find("150"), std::string::npos);
    EXPECT_EQ(H.TextAt(CardPath("animals") + "/Face/Progress"), "0%");
    // The web icons arrive and are cached on disk under their cache names.
    ASSERT_TRUE(H.RunUntil([this] { return engine::Files::Exists(H.Data("LocalCache/iconsgarden.png")); }, 3));
    H.Seconds(0.3);
    Shot("main_screen");
}

// The boundary case of the price check: 150 coins against a price of 150 must be enough and leave
// 0. The next lower balance, 149, has its own test.
TEST_F(MainScreenTest, BuyingAtExactlyTheBalanceDownloadsThenChargesThenOpens) {
    StartWithCatalogue(150);
    Buy("garden");
    Shot("purchase_dialog");
    // The progress shows on the tap's own frame, over the closing purchase dialog.
    ASSERT_TRUE(Open("ProgressLoadPackDialog"));
    H.Step();
    EXPECT_GT(H.Find("Dialogs/ProgressLoadPackDialog/Content")->GetComponent<engine::CanvasGroup>()->Alpha(), 0.f);
    // The coins stay until the pack is in place.
    ASSERT_TRUE(H.RunUntil([this] { return Open("ProgressLoadPackDialog"); }, 3));
    EXPECT_EQ(Money(), 150);
    // Once the purchase flag is seen, the balance, the folder and the card's place are checked
    // without running another frame. Charging, installing and moving the card must therefore all
    // be complete by the step that shows the flag.
    ASSERT_TRUE(H.RunUntil([this] { return Save().GetPurchasedPack("garden"); }, 6));
    EXPECT_EQ(Money(), 0);
    EXPECT_TRUE(PackManager::Exists("garden"));
    EXPECT_TRUE(InRow("garden"));
    ASSERT_TRUE(H.RunUntil([this] { return Main()->progressController->Activity(); }, 3));
    H.Seconds(1);
    EXPECT_EQ(Main()->progressController->CurrentPack()->Id(), "garden");
    EXPECT_TRUE(H.Find("Main/Progress/Panel/Play")->ActiveSelf());
    Shot("progress_panel");
    // Play hands the pack to the level flow.
    H.Tap("Main/Progress/Panel/Play");
    ASSERT_TRUE(H.RunUntil([this] { return H.Context().ScreensControllers->CurrentScreen() == ScreensControllers::Screens::Game; }, 3));
}

TEST_F(MainScreenTest, ABoughtPackUnlocksItsAchievementAndReachesTheCloud) {
    StartWithCatalogue(150);
    // Signing in comes before the purchase, so that the achievement and the cloud save have a
    // signed-in player when the pack is bought.
    H.Context().PlayService()->SignIn();
    H.Seconds(0.5);
    ASSERT_TRUE(H.Context().PlayService()->IsSignedIn());
    Buy("garden");
    ASSERT_TRUE(H.RunUntil([this] { return Save().GetPurchasedPack("garden"); }, 6));
    H.Seconds(0.3);
    auto* games = H.app->Services().LocalHandles.Games;
    EXPECT_EQ(games->Achievements().count("achievement_pack_bought"), 1u);
    const GameState cloud(engine::Files::ReadFile(H.Data("cloud/dateStateGame.save")).value_or(""));
    EXPECT_NE(cloud.FindPack("garden"), nullptr);
    // 150 - 150 = 0: the cloud copy must hold the balance after the charge, not just the new pack.
    EXPECT_EQ(*cloud.Money(), 0);
}

TEST_F(MainScreenTest, NotEnoughCoinsOpensTheOfferAndDownloadsNothing) {
    StartWithCatalogue(149);
    Buy("garden");
    ASSERT_TRUE(H.RunUntil([this] { return Open("PromoDialog"); }, 3));
    // No request at all shows that the balance is checked before the network is touched.
    EXPECT_EQ(Server.RequestCount("/packs/garden.zip"), 0);
    EXPECT_EQ(Money(), 149);
}

TEST_F(MainScreenTest, FailedDownloadsShowTheErrorAndTakeNothing) {
    // One way for the download to fail. Refused picks the message the player must see:
    // pack_damaged for an archive that arrived whole but broke a rule, error_dialog_content for a
    // transfer that failed.
    struct Case {
        const char* Name;
        std::function<void(LocalHttpServer&)> Serve;
        bool Refused = true; // an archive that arrived and was refused, not a failed transfer
    };
    engine::ZipWriter slip;
    slip.Add("levels.json", pack_test::LevelsJson({"tree"}));
    // Seen from a pack folder inside the data folder, two steps up lead just above the data
    // folder. That is the place the later check on "../evil.jpg" looks at.
    slip.Add("../../evil.jpg", "x");
    const std::string slipZip = slip.Finish();
    engine::ZipWriter noLevels;
    noLevels.Add("tree.jpg", "x");
    const std::string noLevelsZip = noLevels.Finish();
    // A valid archive, used by the time-out and cut-body cases so that only the transfer can be at
    // fault there.
    const std::string good = pack_test::PackArchive({"tree"});
    // Archives that once unpacked, charged and then never played.
    engine::Json noWord = pack_test::Words("tree");
    // A single empty translation is enough to make the pack unacceptable, even though its picture
    // and all its other words are fine.
    noWord["es"] = "";
    engine::ZipWriter emptyWord;
    emptyWord.Add("levels.json", engine::DumpJson(engine::Json{{"levels", {{{"name_card", "tree"}, {"word", noWord}}}}}));
    emptyWord.Add("tree.jpg", pack_test::TinyPicture());
    const std::string emptyWordZip = emptyWord.Finish();
    engine::ZipWriter grey;
    grey.Add("levels.json", pack_test::LevelsJson({"tree"}));
    // The levels file is right and the named picture exists, so only an attempt to decode it can
    // tell that this pack is bad.
    grey.Add("tree.jpg", "no picture at all");
    const std::string greyZip = grey.Finish();
    const Case cases[] = {
        {"an empty word", [emptyWordZip](LocalHttpServer& s) { s.Serve("/packs/garden.zip", emptyWordZip); }},
        {"a picture that does not decode", [greyZip](LocalHttpServer& s) { s.Serve("/packs/garden.zip", greyZip); }},
        {"404", [](LocalHttpServer& s) { s.ServeStatus("/packs/garden.zip", 404); }, false},
        {"time-out", [good](LocalHttpServer& s) { s.ServeDelayed("/packs/garden.zip", good, 3); }, false},
        {"cut body", [good](LocalHttpServer& s) { s.ServeTruncated("/packs/garden.zip", good, good.size() / 2); }, false},
        {"zip-slip", [slipZip](LocalHttpServer& s) { s.Serve("/packs/garden.zip", slipZip); }},
        {"no levels file", [noLevelsZip](LocalHttpServer& s) { s.Serve("/packs/garden.zip", noLevelsZip); }},
    };
    // 400 coins cover the price of 150, so no case can end in the coin offer. The balance never
    // changes, which lets one running game go through all the cases.
    StartWithCatalogue(400);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // Replaces the route at the address the catalogue already holds, so the game needs no
        // restart between cases.
        c.Serve(Server);
        Buy("garden");
        ASSERT_TRUE(H.RunUntil([this] { return Open("ErrorDialog"); }, 5));
        EXPECT_EQ(H.TextAt("Dialogs/ErrorDialog/Content/Body"),
                  H.Context().LocaleString(c.Refused ? "pack_damaged" : "error_dialog_content"));
        EXPECT_EQ(Money(), 400);
        EXPECT_FALSE(Save().GetPurchasedPack("garden"));
        EXPECT_FALSE(PackManager::Exists("garden"));
        EXPECT_FALSE(engine::Files::Exists(H.Data("../evil.jpg")));
        // The dialog must be closed and gone before the next case, which taps a card on the screen
        // beneath it.
        H.Context().DialogController->CloseInPop();
        ASSERT_TRUE(H.RunUntil([this] { return !H.Context().DialogController->IsDialogOpened(); }, 3));
        H.Seconds(0.5);
    }
}

TEST_F(MainScreenTest, ClosingTheProgressDialogCancelsTheDownload) {
    // The padding keeps the transfer going: 65536 extra bytes in pieces of 1024 with 0.05 s
    // between them last about 3.2 s, far beyond the tap on Close 0.4 s after the request is seen.
    Server.ServeSlowly("/packs/garden.zip", pack_test::PackArchive({"tree"}) + std::string(64 * 1024, 'x'), 1024, 0.05);
    // Must be set before the start. With the fixture's 0.6 s the slow body could end in a
    // time-out, and the test would no longer be about cancelling.
    H.options.Settings.WebTimeoutSeconds = 30;
    StartWithCatalogue(400);
    Buy("garden");
    ASSERT_TRUE(H.RunUntil([this] { return Open("ProgressLoadPackDialog") && Server.RequestCount("/packs/garden.zip") > 0; }, 3));
    H.Seconds(0.4);
    H.Tap("Dialogs/ProgressLoadPackDialog/Content/Close");
    // Leaves time for a late result to arrive; a cancelled download must not bring up an error,
    // charge coins or mark the pack as bought.
    H.Seconds(3);
    EXPECT_FALSE(H.Context().DialogController->IsDialogOpened());
    EXPECT_EQ(Money(), 400);
    EXPECT_FALSE(Save().GetPurchasedPack("garden"));
    EXPECT_EQ(Main()->Downloads()->RunningCount(), 0u);
}

TEST_F(MainScreenTest, OwnedPackWithoutItsFolderDownloadsAgainForFree) {
    // Marks the pack as bought without installing anything, so it sits in the row while its folder
    // does not exist.
    StartWithCatalogue(400, [](SaveManager& save) { save.SetPurchasedPack("garden", true); });
    ASSERT_TRUE(InRow("garden"));
    ASSERT_FALSE(PackManager::Exists("garden"));
    TapCard("garden");
    ASSERT_TRUE(H.RunUntil([this] { return PackManager::Exists("garden"); }, 5));
    ASSERT_TRUE(H.RunUntil([this] { return Main()->progressController->Activity(); }, 5));
    EXPECT_EQ(Money(), 400);
    // Exactly one request: the tap starts one download and opening the panel does not start
    // another.
    EXPECT_EQ(Server.RequestCount("/packs/garden.zip"), 1);
}

TEST_F(MainScreenTest, OwnedPackThatFailsThePackRulesIsFetchedAgainForFreeAndPlays) {
    StartWithCatalogue(400, [](SaveManager& save) { save.SetPurchasedPack("garden", true); });
    // The first tap installs the pack and costs one request; the cases below then damage this
    // installed copy.
    TapCard("garden");
    ASSERT_TRUE(H.RunUntil([this] { return Main()->progressController->Activity(); }, 5));
    H.Seconds(1);
    Main()->progressController->Hide(true);
    H.Seconds(1);
    ASSERT_EQ(Server.RequestCount("/packs/garden.zip"), 1);

    struct Case {
        const char* Damage;
        std::string Pack;
        std::function<void()> Apply;
    };
    const Case cases[] = {
        {"levels file damaged", "garden", [this] { engine::Files::WriteFileAtomic(H.Data("garden/levels.json"), "{\"lev"); }},
        {"levels file gone", "garden", [this] { engine::Files::RemoveAll(H.Data("garden/levels.json")); }},
        {"a picture gone", "garden", [this] { engine::Files::RemoveAll(H.Data("garden/leaf.jpg")); }},
        {"a built-in pack's levels file gone", "animals", [this] { engine::Files::RemoveAll(H.Data("animals/levels.json")); }},
    };
    // Starts at 1 for the installing download above. Each garden case adds one, so the three
    // expect 2, 3 and 4; the built-in animals pack is left out of the count.
    int downloads = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Damage);
        H.Restart();
        ASSERT_TRUE(H.RunUntil([this] { return Main() && Main()->IsLoaded(); }, 5));
        H.Seconds(0.5);
        // The damage is done after the main screen has loaded, so it has to be noticed on the tap
        // and not during the start.
        c.Apply();
        TapCard(c.Pack);
        ASSERT_TRUE(H.RunUntil([this] { return Main()->progressController->Activity(); }, 5));
        H.Seconds(1);
        EXPECT_TRUE(PackRules::CheckInstalled(c.Pack).Ok());
        EXPECT_EQ(Money(), 400);
        if (c.Pack == "garden") {
            EXPECT_EQ(Server.RequestCount("/packs/garden.zip"), ++downloads);
        }
        H.Tap("Main/Progress/Panel/Play");
        ASSERT_TRUE(H.RunUntil([this] { return H.Context().ScreensControllers->CurrentScreen() == ScreensControllers::Screens::Game; }, 3));
        H.Seconds(1);
        EXPECT_FALSE(Open("ErrorDialog"));
        // The context's GameController is reached through its base type, while IsLevelBuilt is
        // asked of the concrete class. Reaching the game screen alone would not prove that a level
        // was built.
        auto* game = dynamic_cast<GameController*>(H.Context().GameController);
        ASSERT_NE(game, nullptr);
        EXPECT_TRUE(game->IsLevelBuilt());
        H.Context().GameController->Back();
        ASSERT_TRUE(H.RunUntil([this] { return H.Context().ScreensControllers->CurrentScreen() == ScreensControllers::Screens::Main; }, 3));
    }
}

TEST_F(MainScreenTest, TappingTheOpenPackAgainClosesThePanelAndCardsScale) {
    StartWithCatalogue(0);
    H.Tap(CardPath("animals") + "/Face");
    ASSERT_TRUE(H.RunUntil([this] { return Main()->progressController->Activity(); }, 2));
    H.Seconds(1);
    // The open card grows above its normal size while the others shrink below it; closing the
    // panel must bring them back to 1.
    EXPECT_GT(H.Find(CardPath("animals"))->LocalScale().x, 1.01f);
    EXPECT_LT(H.Find(CardPath("food"))->LocalScale().x, 0.99f);
    H.Tap(CardPath("animals") + "/Face");
    H.Seconds(1);
    EXPECT_FALSE(Main()->progressController->Activity());
    EXPECT_NEAR(H.Find(CardPath("food"))->LocalScale().x, 1.f, 0.01f);
}

TEST_F(MainScreenTest, FinishedPackShowsRepeated) {
    // A stored level of 101 stands for a finished pack here: the card shows 100% and its Done
    // mark, and the panel offers Repeated in place of Play.
    StartWithCatalogue(0, [](SaveManager& save) { save.SetCurrentLevelPack("animals", 101, save.CurrentLanguage(), false); });
    EXPECT_EQ(H.TextAt(CardPath("animals") + "/Face/Progress"), "100%");
    EXPECT_TRUE(H.Find(CardPath("animals") + "/Face/Done")->ActiveSelf());
    H.Tap(CardPath("animals") + "/Face");
    H.Seconds(1.5);
    EXPECT_FALSE(H.Find("Main/Progress/Panel/Play")->ActiveSelf());
    ASSERT_TRUE(H.Find("Main/Progress/Panel/Repeated")->ActiveSelf());
    H.Tap("Main/Progress/Panel/Repeated");
    ASSERT_TRUE(H.RunUntil([this] { return H.Context().ScreensControllers->CurrentScreen() == ScreensControllers::Screens::Game; }, 3));
    EXPECT_TRUE(Save().ActivityCurrentLevelPackRepeatedPassage("animals"));
    // A replay is tracked by its own flag and leaves the stored level at 101, so the pack still
    // counts as finished.
    EXPECT_EQ(Save().GetCurrentLevelPack("animals"), 101);
}

// The pack purchase dialog: the price in gold and, while the game shows ads, the line that a
// coin purchase removes them; without ads the line is gone and the card is that much shorter.
TEST_F(MainScreenTest, ThePurchaseDialogShowsItsPriceInGoldAndTheNoAdsLineOnlyWithAds) {
    // The dialog opens even with no coins; the balance matters only once the buy button is tapped.
    StartWithCatalogue(0);
    ASSERT_TRUE(Save().ActivityAppodeal());
    TapCard("garden");
    ASSERT_TRUE(H.RunUntil([this] { return Open("PurchasedDialog/Content/ButtonOne"); }, 3));
    H.Seconds(0.5);
    EXPECT_NE(H.TextAt("Dialogs/PurchasedDialog/Content/ButtonOne/Label").find("<color=#FFD100>150</color>"),
              std::string::npos);
    ASSERT_TRUE(Open("PurchasedDialog/Content/Appodeal"));
    EXPECT_TRUE(H.Find("Dialogs/PurchasedDialog/Content/Appodeal")->ActiveSelf());
    EXPECT_EQ(H.TextAt("Dialogs/PurchasedDialog/Content/Appodeal"), "Any coin purchase removes the ads!");
    // Kept as the reference height for the second opening, which must be shorter by exactly the
    // line's height plus its gap.
    const float withLine = H.Find("Dialogs/PurchasedDialog/Content")->Size().y;
    Shot("purchase_dialog_ads");
    H.Tap("Dialogs/PurchasedDialog/Content/Close");
    ASSERT_TRUE(H.RunUntil([this] { return !Open("PurchasedDialog"); }, 3));
    H.Seconds(0.5);

    // Changed between two openings in the same run, so the dialog has to read the setting each
    // time it is shown.
    Save().SetActivityAppodeal(false);
    TapCard("garden");
    ASSERT_TRUE(H.RunUntil([this] { return Open("PurchasedDialog/Content/ButtonOne"); }, 3));
    H.Seconds(0.5);
    engine::Node* line = H.Find("Dialogs/PurchasedDialog/Content/Appodeal");
    // Either form of hiding is accepted: the node may be missing or merely inactive.
    EXPECT_TRUE(line == nullptr || !line->ActiveSelf());
    EXPECT_NEAR(H.Find("Dialogs/PurchasedDialog/Content")->Size().y,
                withLine - (PurchasedDialogController::NoAdsLineHeight + PurchasedDialogController::NoAdsLineGap), 0.5f);
}

// The progress panel's promo picture plays the pack; while a coin promotion runs it wears the
// offer's tag and opens the promotion instead; once the promotion has gone it plays again.
TEST_F(MainScreenTest, ThePanelsPromoPictureAdvertisesARunningPromotion) {
    StartWithCatalogue(0);
    auto& promo = *dynamic_cast<CoinStore*>(H.Context().CoinShop())->Promo();
    const DateTime now = H.app->Services().Clock.Now();
    PromoActionData action;
    action.promoActionType = PromoActionType::ActionStarterPack;
    action.StoreItemId = promo.CalcActionStoreItem(0)->ItemId();
    // The window is built around the app's own clock, from a minute ago to an hour ahead, so the
    // promotion is running for the whole test.
    action.StartTime = JsonDateTime(now.AddSeconds(-60));
    action.EndTimer = JsonDateTime(now.AddSeconds(3600));
    action.KeyTitle = "starter_pack_title";
    // Puts the action straight into the promotion state; ProcessingPromo then has to run for the
    // controller to take it up.
    promo.State().CurrentAction = action;
    promo.ProcessingPromo();

    TapCard("animals");
    ASSERT_TRUE(H.RunUntil([this] { return Main()->progressController->Activity(); }, 2));
    H.Seconds(1);
    ASSERT_TRUE(H.Find("Main/Progress/Panel/Promo/Offer")->ActiveInHierarchy());
    EXPECT_EQ(H.TextAt("Main/Progress/Panel/Promo/Offer/Label"), "Special offer!");
    Shot("progress_panel_offer");
    H.Tap("Main/Progress/Panel/Promo");
    ASSERT_TRUE(H.RunUntil([this] { return Open("PromoDialog"); }, 3));
    H.Seconds(0.5);
    // The tap must open the offer without also starting the pack, so the main screen has to stay
    // current.
    EXPECT_EQ(H.Context().ScreensControllers->CurrentScreen(), ScreensControllers::Screens::Main);
    H.Tap("Dialogs/PromoDialog/Content/Close");
    ASSERT_TRUE(H.RunUntil([this] { return !Open("PromoDialog"); }, 3));

    // The promotion goes while the panel is open: the tag follows within a second.
    promo.CancelCurrentAction();
    H.Seconds(1.2);
    EXPECT_FALSE(H.Find("Main/Progress/Panel/Promo/Offer")->ActiveSelf());
    H.Tap("Main/Progress/Panel/Promo");
    ASSERT_TRUE(H.RunUntil([this] { return H.Context().ScreensControllers->CurrentScreen() == ScreensControllers::Screens::Game; }, 3));
}

// A finished pack's picture takes no taps (Repeated is the way in).
TEST_F(MainScreenTest, AFinishedPacksPromoPictureTakesNoTaps) {
    StartWithCatalogue(0, [](SaveManager& save) { save.SetCurrentLevelPack("animals", 101, save.CurrentLanguage(), false); });
    TapCard("animals");
    H.Seconds(1.5);
    EXPECT_FALSE(H.Find("Main/Progress/Panel/Promo")->GetComponent<engine::Button>()->Interactable());
}

// The coins and the next date are written together when the bonus is granted, so a close at
// any step (here a restart) or a failed write never loses it or pays it twice.
TEST_F(MainScreenTest, DailyBonusIsGrantedExactlyOnceWhateverStepTheGameStopsAt) {
    StartWithCatalogue(10);
    // The first run sets the first bonus a day later.
    EXPECT_FALSE(Open("MoneyDialog"));
    // Read from the settings so that the sums below hold for whatever amount is configured.
    const int bonus = H.Context().Setting->dailyBonus;
    // Moves the next bonus date a day into the past. The tutorial flag is cleared too, since the
    // bonus is expected on the main screen.
    auto due = [](GameApp& app) {
        SaveManager& save = *app.Services().SaveManager;
        save.SetTutorialPackActivity(false);
        save.SetNextDateBonus(save.Now().AddDays(-1));
    };
    auto restartDue = [&] {
        H.Restart(due);
        ASSERT_TRUE(H.RunUntil([this] { return Main() && Main()->IsLoaded(); }, 5));
        H.Seconds(0.5);
    };

    // The store cannot be written at the moment of the grant (a kill inside it would leave the
    // same): nothing is paid, no dialog shows, and the bonus stays due.
    std::unique_ptr<engine::Prefs> holder;
    H.Restart([&](GameApp& app) {
        due(app);
        // A second handle on the same store. It takes the lock only after due() has written its
        // changes, which would otherwise be blocked as well.
        holder = engine::Prefs::Open(H.Data(GameApp::PrefsFileName));
        ASSERT_TRUE(holder && holder->BeginHoldLockForTest(false));
    });
    H.Seconds(1);
    EXPECT_FALSE(Open("MoneyDialog"));
    EXPECT_EQ(Money(), 10);
    EXPECT_TRUE(Save().IsBonusDue());
    // The lock must be released before the next start, or that start could not write its grant
    // either.
    holder->EndHoldLockForTest();
    holder.reset();

    // Granted as the dialog opens: the coins are on the balance while it shows.
    H.Restart([](GameApp& app) { app.Services().SaveManager->SetTutorialPackActivity(false); });
    ASSERT_TRUE(H.RunUntil([this] { return Open("MoneyDialog/Content/ButtonOne"); }, 3));
    EXPECT_EQ(Money(), 10 + bonus);
    EXPECT_FALSE(Save().IsBonusDue());
    // Closed (or killed) with the dialog open: paid once, not offered again.
    H.Restart();
    H.Seconds(1);
    EXPECT_FALSE(Open("MoneyDialog"));
    EXPECT_EQ(Money(), 10 + bonus);

    // The next day's bonus taken with the dialog's button: still exactly once.
    restartDue();
    ASSERT_TRUE(H.RunUntil([this] { return Open("MoneyDialog/Content/ButtonOne"); }, 3));
    H.Seconds(0.5);
    H.Tap("Dialogs/MoneyDialog/Content/ButtonOne");
    H.Seconds(1);
    // The grant was made when the dialog opened, so the button adds nothing more: two bonuses on
    // top of the first 10 coins.
    EXPECT_EQ(Money(), 10 + 2 * bonus);
    H.Restart();
    H.Seconds(1);
    EXPECT_FALSE(Open("MoneyDialog"));
    EXPECT_EQ(Money(), 10 + 2 * bonus);
}

} // namespace

// A pack downloaded from the main screen in a later run, with the test network filling ads.
class PackLoadAd : public MainScreenTest {
protected:
    // Whether the interstitial card came up after the download; the pack opens either way.
    void LoadGarden(bool noAds, bool* cardShown) {
        // The pack is owned but has no folder, so the tap below downloads it at once with no
        // purchase dialog. The result goes out through a pointer because ASSERT macros need a
        // function that returns void.
        StartWithCatalogue(400, [noAds](SaveManager& save) {
            save.SetPurchasedPack("garden", true);
            save.SetActivityAppodeal(!noAds);
        });
        H.app->Services().LocalHandles.Ads->SetFill(LocalAdsService::Fill::Fill);
        H.Seconds(3); // the interstitial loads
        TapCard("garden");
        // Stops at whichever comes first, the ad card or the panel, so the same helper serves the
        // runs with and without ads.
        ASSERT_TRUE(H.RunUntil([this] { return LocalAdsService::OpenCard() || Main()->progressController->Activity(); }, 5));
        *cardShown = LocalAdsService::OpenCard() != nullptr;
        if (*cardShown) {
            H.Seconds(5.5);
            H.Tap("Ads/Card/Panel/Close");
        }
        ASSERT_TRUE(H.RunUntil([this] { return Main()->progressController->Activity(); }, 5)) << "the pack opens";
    }
};

TEST_F(PackLoadAd, APackThatFinishedDownloadingBringsTheInterstitial) {
    // Starts as the opposite of the expected value, so a helper that gives up early cannot make
    // the test pass; the next test does the same with true.
    bool shown = false;
    LoadGarden(false, &shown);
    EXPECT_TRUE(shown);
}

TEST_F(PackLoadAd, NoInterstitialAfterADownloadOnceAdsWereBought) {
    bool shown = true;
    LoadGarden(true, &shown);
    EXPECT_FALSE(shown);
}
