// Asking friends on the headless game: from the game screen and from the stuck dialog, the
// level is drawn into "{data}/share_screenshot.png" (the picture with its cover as it stands,
// the row and the grid) and handed to the share sheet, whose stand-in records it, with the
// texts and the store link of the interface language; the game screen is untouched.
#include "app/ShareManager.h"
#include "e2e/FlowHarness.h"
#include "engine/ImageCodec.h"
#include "localization/LanguageManager.h"
#include "platform/local/LocalShareService.h"

namespace {
using namespace flow_test;

class ShareFlow : public FlowHarness {
protected:
    std::vector<LocalShareService::Shared> Shares() { return LocalShareService::ReadFile(h.Data(LocalShareService::FileName)); }
    std::optional<engine::ImageRgba> Picture() {
        auto bytes = engine::Files::ReadFile(h.Data(ShareManager::FileName));
        return bytes ? engine::DecodePng(*bytes) : std::nullopt;
    }
    // Where every tile and slot of the level stands.
    std::vector<std::string> Places() {
        std::vector<std::string> places;
        auto add = [&places](const CharacterJacketController* tile) {
            const engine::Node& n = tile->GetNode();
            const engine::Rect r = n.CanvasBounds();
            places.push_back(n.Parent()->Name() + "/" + n.Name() + " " + std::to_string(r.x) + "," + std::to_string(r.y) +
                             (n.ActiveSelf() ? " on" : " off"));
        };
        for (auto* slot : F().AnswerController->GetChars()) add(slot);
        for (auto* tile : F().CharController->GetChars()) add(tile);
        return places;
    }
};

TEST_F(ShareFlow, FromTheGameScreenAndTheStuckDialogTheLevelIsSharedAsItStands) {
    OpenPack("animals");
    TapCover(256, 256);
    TapCover(120, 380);
    h.Seconds(1);
    const auto before = Places();
    h.Tap("Game/Buttons/AskFriends");
    h.Seconds(0.5);
    auto shares = Shares();
    ASSERT_EQ(shares.size(), 1u);
    EXPECT_EQ(shares[0].Request.ImagePath, h.Data(ShareManager::FileName));
    EXPECT_EQ(shares[0].Request.Text, h.Context().LocaleString("share_ask_friends_text"));
    EXPECT_EQ(shares[0].Request.Subject, h.Context().LocaleString("share_ask_friends_subject"));
    EXPECT_EQ(shares[0].Request.Url, ShareManager::StoreLink(h.app->Services().Setting.urlPlayMarket, "en",
                                                             h.app->Services().Setting.urlIosStore));
    auto picture = Picture();
    ASSERT_TRUE(picture);
    EXPECT_EQ(shares[0].ImageBytes, static_cast<long long>(engine::Files::ReadFile(h.Data(ShareManager::FileName))->size()));
    // Picture, row and grid: taller than wide, as wide as the picture plus the margins at least.
    EXPECT_GT(picture->Height, picture->Width);
    EXPECT_GE(picture->Width, 512);
    EXPECT_EQ(Places(), before) << "no tile moved";
    Shot("share-game.png");
    // The picture itself, kept beside the screenshots when GLIMMO_FLOW_SHOTS names a folder.
    if (const char* dir = std::getenv("GLIMMO_FLOW_SHOTS"))
        std::filesystem::copy_file(h.Data(ShareManager::FileName), std::string(dir) + "/share_screenshot.png",
                                   std::filesystem::copy_options::overwrite_existing);

    // The stuck dialog's button, in German: the same file, replaced, and the German link.
    h.Context().LanguageManager()->SetCurrentLanguage("de");
    h.Seconds(1);
    h.Seconds(72);
    ASSERT_NE(h.Find("Dialogs/HintDialog"), nullptr) << "the stuck dialog after 70 s";
    h.Tap("Dialogs/HintDialog/Content/AskFriends");
    h.Seconds(0.8);
    shares = Shares();
    ASSERT_EQ(shares.size(), 2u);
    EXPECT_NE(shares[1].Request.Url.find("referrer=utm_source%3Dask_friends%26utm_campaign%3Dde "), std::string::npos)
        << shares[1].Request.Url;
    EXPECT_EQ(shares[1].Request.Subject, h.Context().LocaleString("share_ask_friends_subject"));
    EXPECT_TRUE(Picture());
}

// A long answer on two lines: the share picture has both lines (taller than with one), and the
// row and the grid are where they were once it is made.
TEST_F(ShareFlow, ALongAnswerIsDrawnOnTwoLinesAndTheRowsStayAsTheyWere) {
    OpenPack("animals");
    F().AnswerController->SetWordLetter("spotted hyena cub");
    h.Seconds(0.5);
    ASSERT_TRUE(F().AnswerController->IsHasSecondLine());
    h.Tap("Game/Buttons/AskFriends");
    h.Seconds(0.5);
    auto twoLines = Picture();
    ASSERT_TRUE(twoLines);
    F().AnswerController->SetWordLetter("cat");
    h.Seconds(0.5);
    h.Tap("Game/Buttons/AskFriends");
    h.Seconds(0.5);
    auto oneLine = Picture();
    ASSERT_TRUE(oneLine);
    EXPECT_GT(twoLines->Height, oneLine->Height) << "two lines are taller than one";

    F().AnswerController->SetWordLetter("spotted hyena cub");
    h.Seconds(0.5);
    const auto before = Places();
    h.Tap("Game/Buttons/AskFriends");
    h.Seconds(0.5);
    EXPECT_EQ(Places(), before) << "no slot or tile moved";
    if (const char* dir = std::getenv("GLIMMO_FLOW_SHOTS"))
        std::filesystem::copy_file(h.Data(ShareManager::FileName), std::string(dir) + "/share_two_lines.png",
                                   std::filesystem::copy_options::overwrite_existing);
}

TEST(ShareLink, EachInterfaceLanguageNamesItsCampaign) {
    const std::string page = "https://play.google.com/store/apps/details?id=com.zentaro.games.android.glimmo";
    for (const char* lang : {"ru", "en", "pt", "de", "es", "fr", "it"}) {
        SCOPED_TRACE(lang);
        EXPECT_EQ(ShareManager::StoreLink(page, lang, "https://apps.example/glimmo"),
                  page + "&referrer=utm_source%3Dask_friends%26utm_campaign%3D" + lang + " https://apps.example/glimmo");
    }
    EXPECT_EQ(ShareManager::StoreLink("https://store.example/glimmo", "en", ""),
              "https://store.example/glimmo?referrer=utm_source%3Dask_friends%26utm_campaign%3Den");
}

} // namespace
