// The settings and language dialogs on the headless game.
#include "ui/Sounds.h"
#include "engine/Audio.h"
#include "e2e/FlowHarness.h"
#include "localization/LanguageManager.h"

namespace {
using namespace flow_test;

class SettingsDialogFlow : public FlowHarness {
protected:
    // ASSERT_NE inside a helper returns from the helper alone, so a test goes on after a failed
    // open and its later lookups fail as well. The 0.6 seconds let the dialog appear before it is
    // looked up.
    void OpenSettings() {
        h.Tap("Main/Header/TitleAndSetting/Settings");
        h.Seconds(0.6);
        ASSERT_NE(h.Find("Dialogs/SettingDialog"), nullptr);
    }
};

TEST_F(SettingsDialogFlow, ShowsVersionsSwitchesSoundAndCopiesThePlayerId) {
    OpenSettings();
    // rfind with start position 0 can match only at the very beginning, so this checks the prefix
    // and leaves the version number itself free.
    EXPECT_EQ(h.TextAt("Dialogs/SettingDialog/Content/Body").rfind("v ", 0), 0u);
    EXPECT_EQ(h.TextAt("Dialogs/SettingDialog/Content/Sound/Label"), "Sound: on");
    h.Tap("Dialogs/SettingDialog/Content/Sound");
    h.Seconds(0.2);
    EXPECT_FALSE(h.Context().Sounds->Activity());
    EXPECT_EQ(h.TextAt("Dialogs/SettingDialog/Content/Sound/Label"), "Sound: off");

    const std::string id = Saves().PlayerUniqueGuid();
    EXPECT_EQ(h.TextAt("Dialogs/SettingDialog/Content/PlayerId/Label"), id);
    h.Tap("Dialogs/SettingDialog/Content/PlayerId");
    EXPECT_EQ(h.runtime->GetBackend().ClipboardText(), id);
    // A different text goes into the clipboard because a second copy of the same id would look
    // just like an ignored tap.
    h.runtime->GetBackend().SetClipboardText("elsewhere");
    h.Tap("Dialogs/SettingDialog/Content/PlayerId"); // while it animates: nothing
    EXPECT_EQ(h.runtime->GetBackend().ClipboardText(), "elsewhere");
    h.Seconds(0.5); // typed out: the feedback
    EXPECT_EQ(h.TextAt("Dialogs/SettingDialog/Content/PlayerId/Label"), h.Context().LocaleString("copied"));
    // Long enough for the feedback to end and the label to show the id again.
    h.Seconds(3);
    EXPECT_EQ(h.TextAt("Dialogs/SettingDialog/Content/PlayerId/Label"), id);

    h.Tap("Dialogs/SettingDialog/Content/Close");
    h.Seconds(1);
    EXPECT_FALSE(h.Dialogs().IsDialogOpened());
    OpenSettings(); // the header's lock was given back
}

TEST_F(SettingsDialogFlow, GermanChangesTheInterfaceAndTheWordsOfTheLevels) {
    OpenSettings();
    h.Tap("Dialogs/SettingDialog/Content/Language");
    h.Seconds(0.6);
    ASSERT_NE(h.Find("Dialogs/LanguageSettingTextDialog/Content/de"), nullptr);
    EXPECT_EQ(h.TextAt("Dialogs/LanguageSettingTextDialog/Content/de/Label"), "Deutsch");
    // The language in use is not offered; the title is its own name.
    EXPECT_FALSE(h.Find("Dialogs/LanguageSettingTextDialog/Content/en") &&
                 h.Find("Dialogs/LanguageSettingTextDialog/Content/en")->ActiveSelf());
    EXPECT_EQ(h.TextAt("Dialogs/LanguageSettingTextDialog/Content/Title"), "English");
    // The count before the tap is the index of the first sound the tap adds: with 3 recorded, the
    // language sound must be entry 3. The ASSERT_GT below keeps that index inside the list.
    const size_t playedBefore = h.runtime->GetAudio().Recorded().size();
    h.Tap("Dialogs/LanguageSettingTextDialog/Content/de");
    ASSERT_GT(h.runtime->GetAudio().Recorded().size(), playedBefore);
    EXPECT_EQ(h.runtime->GetAudio().Recorded()[playedBefore].Name, h.Context().Sounds->SettingLanguage.front()->Name());
    h.Seconds(0.8);
    EXPECT_EQ(h.Context().LanguageManager()->CurrentLanguage(), "de");
    // The choice plays the language sound and lays the dialog out again: German gone, English back.
    EXPECT_EQ(h.TextAt("Dialogs/LanguageSettingTextDialog/Content/Title"), "Deutsch");
    // The entry for the chosen language is expected to stay in the tree, switched off, which is
    // why Find is dereferenced here without a null check.
    EXPECT_FALSE(h.Find("Dialogs/LanguageSettingTextDialog/Content/de")->ActiveSelf());
    ASSERT_NE(h.Find("Dialogs/LanguageSettingTextDialog/Content/en"), nullptr);
    EXPECT_TRUE(h.Find("Dialogs/LanguageSettingTextDialog/Content/en")->ActiveSelf());
    h.Tap("Dialogs/LanguageSettingTextDialog/Content/Close");
    h.Seconds(0.8);
    // The settings dialog stayed open underneath, so its texts must have been translated in place,
    // without being opened again.
    EXPECT_EQ(h.TextAt("Dialogs/SettingDialog/Content/Title"), "Einstellungen");
    EXPECT_EQ(h.TextAt("Dialogs/SettingDialog/Content/Language/Label"), "Sprache: Deutsch");
    h.Tap("Dialogs/SettingDialog/Content/Close");
    h.Seconds(1);
    // The pack is opened only after the switch, so the level's word and the game's buttons are
    // both built in German.
    OpenPack("animals");
    EXPECT_EQ(Word(), "ESEL");
    EXPECT_EQ(h.TextAt("Game/Buttons/Shuffle/Label"), "Mischen");
}

} // namespace
