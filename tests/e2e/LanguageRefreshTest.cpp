// A change of language on the running game: the main screen's section titles, every card's
// pack title and the owned cards' progress (kept per language) follow at once.
#include <gtest/gtest.h>

#include <string>

#include "app/AppHarness.h"
#include "app/GameParts.h"
#include "localization/LanguageManager.h"
#include "packs/MainController.h"
#include "packs/Pack.h"
#include "packs/PackView.h"
#include "packs/ProgressController.h"
#include "persistence/SaveManager.h"

namespace {

// Starts the game with different progress stored for two languages, switches the language while it
// runs and reads the labels back from the node tree. Cards are looked up again by pack id on every
// call, so no test keeps a card pointer across a switch. The progress is stored in the start
// callback, and the first checks expect the English values before any switch.
class LanguageRefreshTest : public ::testing::Test {
protected:
    void SetUp() override {
        H.options.Parts = GameParts::Default();
        H.StartReady([](GameApp& app) {
            SaveManager& save = *app.Services().SaveManager;
            save.SetTutorialPackActivity(false);
            // Progress differs per language: 37 of its 75 levels in English, 101 (finished) in German.
            save.SetCurrentLevelPack("animals", 37, "en", false);
            // Russian gets no progress here, so its card must read 0% and not carry over a value
            // from another language.
            save.SetCurrentLevelPack("animals", 101, "de", false);
        });
        H.Seconds(0.5);
    }

    // The card of a pack in the row or the grid, or null.
    engine::Node* Card(const std::string& id) {
        // A pack's card may sit in either list, so both are searched, the row first. A list that
        // is not there is skipped.
        for (const char* list : {"Main/Row/Content", "Main/Grid/Content"}) {
            engine::Node* content = H.Find(list);
            if (!content) continue;
            for (auto& child : content->Children()) {
                auto* view = child->GetComponent<PackView>();
                // A child without a PackView, or with a view that has no pack yet, is passed over.
                if (view && view->CurrentPack() && view->CurrentPack()->Id() == id) return child.get();
            }
        }
        return nullptr;
    }
    std::string CardText(const std::string& id, const char* part) {
        engine::Node* card = Card(id);
        engine::Node* label = card ? card->Find(std::string("Face/") + part) : nullptr;
        auto* text = label ? label->GetComponent<engine::Text>() : nullptr;
        return text ? text->GetText() : "<none>";
    }
    void Switch(const std::string& code) {
        H.Context().LanguageManager()->SetCurrentLanguage(code);
        // Just two frames: the labels have to follow the switch itself, not a later reload of the
        // screen.
        H.Step(2);
    }

    glimmo_test::AppHarness H;
};

TEST_F(LanguageRefreshTest, CardsAndSectionTitlesFollowTheLanguage) {
    ASSERT_NE(Card("animals"), nullptr);
    ASSERT_NE(Card("transport"), nullptr);
    ASSERT_EQ(CardText("animals", "Title"), "Animals");
    // 37 of 75 levels is 49.3 percent, shown as 49%.
    ASSERT_EQ(CardText("animals", "Progress"), "49%");
    ASSERT_EQ(H.TextAt("Main/OwnedTitle"), "My packs");

    struct Case {
        const char* Code;
        const char* Animals;
        const char* Food;
        const char* Transport; // a pack on sale
        const char* Progress;
        const char* OwnedTitle;
    } cases[] = {
        {"de", "Tiere", "Essen", "Verkehr", "100%", "Meine Pakete"},
        {"ru", "Животные", "Еда", "Транспорт", "0%", "Мои наборы"},
        {"en", "Animals", "Food", "Transport", "49%", "My packs"},
    };
    // Each step changes every expected text, with the progress going from 49% to 100%, 0% and back
    // to 49%, so a label left over from the step before fails. Ending in English also shows that
    // its stored progress outlived the other two.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Code);
        Switch(c.Code);
        EXPECT_EQ(CardText("animals", "Title"), c.Animals);
        EXPECT_EQ(CardText("food", "Title"), c.Food);
        EXPECT_EQ(CardText("transport", "Title"), c.Transport);
        EXPECT_EQ(CardText("animals", "Progress"), c.Progress);
        EXPECT_EQ(H.TextAt("Main/OwnedTitle"), c.OwnedTitle);
    }
    // The finished pack's badge follows its progress too.
    Switch("de");
    EXPECT_TRUE(Card("animals")->Find("Face/Done")->ActiveSelf());
    Switch("en");
    // The badge must go away again as well, since 37 of 75 levels is not finished.
    EXPECT_FALSE(Card("animals")->Find("Face/Done")->ActiveSelf());
}

TEST_F(LanguageRefreshTest, AnOpenProgressPanelClosesSoItShowsNoOldTexts) {
    auto* main = H.Find("Main")->GetComponent<MainController>();
    ASSERT_NE(main, nullptr);
    ASSERT_NE(Card("animals"), nullptr);
    // The tap path names the row, so this test needs the card there and not in the grid, although
    // Card() would find it in both.
    H.Tap("Main/Row/Content/" + Card("animals")->Name() + "/Face");
    ASSERT_TRUE(H.RunUntil([main] { return main->progressController->Activity(); }, 3));
    // Lets the panel finish opening, so the switch meets it at rest and not halfway in.
    H.Seconds(1);
    Switch("de");
    H.Seconds(1);
    EXPECT_FALSE(main->progressController->Activity());
    EXPECT_EQ(CardText("animals", "Title"), "Tiere");
}

} // namespace
