// The credits: the text's flow, and the dialog opened from the settings dialog on the
// headless game.
#include "ui/CreditsDialog.h"
#include "e2e/FlowHarness.h"
#include "engine/ScrollView.h"

namespace {
using namespace flow_test;

TEST(CreditsText, ParagraphsRunTogetherUnderBoldHeadings) {
    struct Case {
        const char* raw;
        const char* flowed;
    };
    const Case cases[] = {
        {"Title\n\nPictures\n  Twemoji graphics\n  under CC-BY 4.0.\n\nMade for\nthe game.\n",
         "Title\n\n<b>Pictures</b>\nTwemoji graphics under CC-BY 4.0.\n\nMade for the game."},
        {"\n\n  one\r\n\n\n\n  two  \n", "one\n\ntwo"}, // blank runs and Windows line ends
        {"  under CC-BY 4.0: https://creativecommons.org/licenses/by/4.0/ and http://x.org\n",
         "under CC-BY 4.0: creativecommons.org/licenses/by/4.0/ and x.org"}, // addresses fit the width
        // After an address the next sentence starts its own line.
        {"  licensed under CC-BY 4.0: https://creativecommons.org/licenses/by/4.0/\n  Taken from the package.\n",
         "licensed under CC-BY 4.0: creativecommons.org/licenses/by/4.0/\nTaken from the package."},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(CreditsDialog::Reflow(c.raw), c.flowed) << c.raw;

    // Headings and the lines outside a heading's block may be put in another language; an
    // empty answer keeps the file's text, and indented licence lines are never asked for.
    auto german = [](const std::string& english) -> std::string {
        if (english == "Pictures") return "Bilder";
        if (english == "Made for the game.") return "Für das Spiel gemacht.";
        return "";
    };
    EXPECT_EQ(CreditsDialog::Reflow("Title\n\nPictures\n  Twemoji graphics\n\nMade for\nthe game.\n", german),
              "Title\n\n<b>Bilder</b>\nTwemoji graphics\n\nFür das Spiel gemacht.");
}

class CreditsFlow : public FlowHarness {
protected:
    void OpenCredits() {
        h.Tap("Main/Header/TitleAndSetting/Settings");
        h.Seconds(0.6);
        h.Tap("Dialogs/SettingDialog/Content/Credits");
        h.Seconds(0.6);
        ASSERT_NE(h.Find("Dialogs/CreditsDialog"), nullptr);
    }
    CreditsDialog& Credits() { return *h.Find("Dialogs/CreditsDialog")->GetComponent<CreditsDialog>(); }
};

TEST_F(CreditsFlow, SettingsOpenTheCreditsWhichScrollAndCloseBackToTheSettings) {
    OpenCredits();
    EXPECT_EQ(h.TextAt("Dialogs/SettingDialog/Content/Credits/Label"), "Credits");
    EXPECT_EQ(h.TextAt("Dialogs/CreditsDialog/Content/Title"), "Credits");
    const std::string text = h.TextAt("Dialogs/CreditsDialog/Content/Scroll/Text");
    EXPECT_NE(text.find("Twemoji"), std::string::npos);
    EXPECT_NE(text.find("CC-BY 4.0"), std::string::npos);
    EXPECT_NE(text.find("<b>Pictures</b>"), std::string::npos);

    // The list is taller than its view: a drag upwards shows its end.
    engine::Node* view = h.Find("Dialogs/CreditsDialog/Content/Scroll");
    engine::Node* list = h.Find("Dialogs/CreditsDialog/Content/Scroll/Text");
    ASSERT_GT(list->Size().y, view->Size().y);
    EXPECT_LE(view->Size().y, CreditsDialog::MaxListHeight);
    EXPECT_GE(Credits().Text()->UsedFontSize(), 24.f);
    const float before = list->AnchoredPosition().y;
    Script("drag Dialogs/CreditsDialog/Content/Scroll 270 100 270 600 0.4\nwait 1\n");
    EXPECT_GT(list->AnchoredPosition().y, before + 100);
    // A few more drags reach the end, however long the credits grow.
    for (int i = 0; i < 8 && Credits().Scroll()->NormalizedPosition().y > 0.001f; ++i)
        Script("drag Dialogs/CreditsDialog/Content/Scroll 270 100 270 600 0.4\nwait 1\n");
    EXPECT_LE(Credits().Scroll()->NormalizedPosition().y, 0.001f);

    h.Tap("Dialogs/CreditsDialog/Content/Close");
    h.Seconds(1);
    EXPECT_EQ(h.Find("Dialogs/CreditsDialog"), nullptr);
    EXPECT_NE(h.Find("Dialogs/SettingDialog"), nullptr) << "the settings stay open below";
    h.Tap("Dialogs/SettingDialog/Content/Credits"); // the settings' lock was given back
    h.Seconds(0.6);
    EXPECT_NE(h.Find("Dialogs/CreditsDialog"), nullptr);
}

} // namespace
