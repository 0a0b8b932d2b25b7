// The settings dialog's rows on the real game: the version text, the Rate button, the outside
// links (opened through the address opener, whose stand-in records them) and the player id
// copied to the clipboard with the "copied" feedback; in English and Russian.
#include "e2e/FlowHarness.h"
#include "localization/LanguageManager.h"
#include "model/Setting.h"
#include "platform/local/LocalUrlOpener.h"
#include "ui/SettingsDialog.h"

namespace {
using namespace flow_test;

class SettingsRows : public FlowHarness {
protected:
    void OpenSettings() {
        h.Tap("Main/Header/TitleAndSetting/Settings");
        h.Seconds(0.6);
        ASSERT_NE(h.Find("Dialogs/SettingDialog"), nullptr);
    }
};

TEST_F(SettingsRows, VersionLinksRateAndTheCopiedIdInEnglishAndRussian) {
    // The links' addresses are the settings file's.
    h.options.Settings.PrivacyPolicyUrl = "https://texts.example/privacy.html";
    h.options.Settings.TermsUrl = "https://texts.example/terms.html";
    StartGame();
    OpenSettings();
    EXPECT_EQ(h.TextAt("Dialogs/SettingDialog/Content/Body"),
              SettingsDialog::VersionText(GLIMMO_VERSION, h.Context().MainController->CatalogueVersion()));
    EXPECT_EQ(SettingsDialog::VersionText("1.2.3", "4.5"), "v 1.2.3(4.5)");
    EXPECT_EQ(h.TextAt("Dialogs/SettingDialog/Content/Rate/Label"), "Rate us");
    Shot("settings-dialog.png");
    h.Tap("Dialogs/SettingDialog/Content/Links/Privacy");
    h.Tap("Dialogs/SettingDialog/Content/Links/Terms");
    auto opened = LocalUrlOpener::ReadFile(h.Data(LocalUrlOpener::FileName));
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[0].Address, "https://texts.example/privacy.html");
    EXPECT_EQ(opened[1].Address, "https://texts.example/terms.html");

    h.Tap("Dialogs/SettingDialog/Content/PlayerId");
    h.Seconds(0.5);
    EXPECT_EQ(h.runtime->GetBackend().ClipboardText(), Saves().PlayerUniqueGuid());
    EXPECT_EQ(h.TextAt("Dialogs/SettingDialog/Content/PlayerId/Label"), "Copied!");
    Shot("settings-dialog-copied.png");

    h.Context().LanguageManager()->SetCurrentLanguage("ru");
    h.Seconds(3);
    EXPECT_EQ(h.TextAt("Dialogs/SettingDialog/Content/Rate/Label"), "Оценить игру");
    EXPECT_EQ(h.TextAt("Dialogs/SettingDialog/Content/Links/Privacy/Label"), "Приватность");
    EXPECT_EQ(h.TextAt("Dialogs/SettingDialog/Content/PlayerId/Label"), Saves().PlayerUniqueGuid());
    Shot("settings-dialog-ru.png");
}

} // namespace
