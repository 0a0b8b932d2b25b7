// Localized labels on nodes: they follow the interface language while they are active.
#include "localization/LocalizedComponent.h"

#include <gtest/gtest.h>

#include "engine/Node.h"
#include "engine/Text.h"
#include "localization/Localization.h"
#include "LocalizationTestSupport.h"

namespace {

using l10n_test::Table;

// Builds a Localization with two languages and a node tree for the labels. The labels are not
// handed the Localization; they find it through Localization::Instance().
class LocalizedComponentTest : public ::testing::Test {
protected:
    LocalizedComponentTest() {
        LanguageSettings settings;
        settings.languageItems = {
            {true, SystemLanguage::English, Table({{"case_patterns", "^-?1$;.*"}, {"title", "Settings"}, {"level", "Level {0}"}})},
            {true, SystemLanguage::French, Table({{"case_patterns", "^-?[01]$;.*"}, {"title", "Paramètres"}, {"level", "Niveau {0}"}})},
        };
        _localization = std::make_unique<Localization>(std::move(settings), _wanted);
    }
    // A labelled child of the root.
    LocalizedComponent& Label(const std::string& name, const std::string& key) {
        engine::Node& node = _root.AddChild(name);
        // The Text is added first because the label writes its result into the Text of its own
        // node.
        node.AddComponent<engine::Text>();
        return node.AddComponent<LocalizedComponent>(key);
    }
    // Reads what the Text really holds, which can differ from the label's Value().
    static std::string Shown(LocalizedComponent& c) { return c.GetNode().GetComponent<engine::Text>()->GetText(); }
    void Switch(SystemLanguage language) { _localization->Controller().SetLanguage(language); }

    // _root is declared last and so destroyed first: the labels are gone before the Localization
    // they listen to, and that goes before _wanted.
    l10n_test::WantedLanguage _wanted;
    std::unique_ptr<Localization> _localization;
    engine::Node _root{"Root"};
};

TEST_F(LocalizedComponentTest, EnabledLabelsRefreshAtOnceDisabledOnesWhenShownAgain) {
    auto& title = Label("Title", "title");
    auto& level = Label("Level", "level");
    // The arguments are kept with the label, so 7 is filled in again after the switch to French.
    level.SetFormat({7});
    auto& hidden = Label("Hidden", "title");
    EXPECT_EQ(Shown(title), "Settings");
    EXPECT_EQ(Shown(level), "Level 7");

    hidden.GetNode().SetActive(false);
    Switch(SystemLanguage::French);
    EXPECT_EQ(Shown(title), "Paramètres");
    EXPECT_EQ(Shown(level), "Niveau 7");
    EXPECT_EQ(Shown(hidden), "Settings"); // not listening while hidden
    // Disabling drops the label's own value but leaves the Text untouched, so the old "Settings"
    // stays on the node.
    EXPECT_EQ(hidden.Value(), "");
    hidden.GetNode().SetActive(true);
    EXPECT_EQ(Shown(hidden), "Paramètres");
}

TEST_F(LocalizedComponentTest, KeysFormatsAndLiteralTexts) {
    auto& label = Label("Label", "");
    EXPECT_EQ(Shown(label), "");
    label.SetKeyFormat("level", {3});
    EXPECT_EQ(Shown(label), "Level 3");
    label.SetKey("missing");
    EXPECT_EQ(Shown(label), "[missing]");

    // A literal text has no key: it does not follow the language, and it is gone once the
    // label has been hidden and shown again.
    label.Set("v 1.0");
    Switch(SystemLanguage::French);
    EXPECT_EQ(Shown(label), "v 1.0");
    // Showing the label again looks its text up from the key. Set left no key, so the result is
    // empty rather than "[missing]" or "v 1.0".
    label.GetNode().SetActive(false);
    label.GetNode().SetActive(true);
    EXPECT_EQ(Shown(label), "");
}

TEST_F(LocalizedComponentTest, ClearOnEnableDisableEmptiesTheLabelWhileHidden) {
    auto& label = Label("Label", "title");
    // Without this flag the Text would keep its last content while hidden, as the first test
    // shows.
    label.clearOnEnableDisable = true;
    label.GetNode().SetActive(false);
    EXPECT_EQ(Shown(label), "");
    label.GetNode().SetActive(true);
    EXPECT_EQ(Shown(label), "Settings");
}

TEST_F(LocalizedComponentTest, ADestroyedLabelIsNoLongerCalled) {
    auto& title = Label("Title", "title");
    // Taken before the destruction, because title must not be touched afterwards.
    engine::Node* node = &title.GetNode();
    node->Destroy();
    // The listener count is checked once the destroyed nodes have been collected.
    _root.CollectDestroyed();
    EXPECT_EQ(_localization->Controller().OnLanguageChange.ListenerCount(), 0u);
    Switch(SystemLanguage::French); // would crash if the label were still subscribed
}

TEST_F(LocalizedComponentTest, WithoutALocalizationTheKeyShows) {
    // Destroying the Localization also clears Instance(), so the label created below finds none
    // and falls back to its bracketed key.
    _localization.reset();
    ASSERT_EQ(Localization::Instance(), nullptr);
    auto& label = Label("Label", "title");
    EXPECT_EQ(Shown(label), "[title]");
}

} // namespace
