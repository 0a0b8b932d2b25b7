// The language setting: first-run default, persistence, analytics and the interface switch.
#include "localization/LanguageManager.h"

#include <gtest/gtest.h>

#include "analytics/AnalyticKeys.h"
#include "analytics/AnalyticManager.h"
#include "engine/Device.h"
#include "localization/Localization.h"
#include "localization/LocalizationHelper.h"
#include "LocalizationTestSupport.h"
#include "persistence/SaveManager.h"

namespace {

using l10n_test::Table;

// Records what reaches the pipeline.
class RecordingAnalytics final : public IAnalyticsManager {
public:
    // Flattens an event into one line, its key followed by name=value pairs in container order,
    // for example "settings_change_lang from=de to=es". Tests can then compare the whole list and
    // catch a missing, extra or misplaced report.
    void TrackEvent(const AnalyticEventContainer& record, bool) override {
        std::string line = record.Key;
        for (const auto& [name, value] : record.Container) line += " " + name + "=" + AnalyticValues::Text(value);
        Lines.push_back(line);
    }
    void TrackProfile(const AnalyticEventPlayer& record, bool) override {
        Lines.push_back("profile " + record.Key + "=" + AnalyticValues::Text(record.Value) + " mask " +
                        std::to_string(record.Mask));
    }
    // Resource events leave no line, so a comparison of Lines says nothing about them.
    void TrackResource(const AnalyticEventResource&, bool) override {}
    bool MoveNext() override { return false; }
    std::vector<std::shared_ptr<IAnalyticHandler>>& AnalyticHandlers() override { return _handlers; }
    std::vector<std::string> Lines;

private:
    std::vector<std::shared_ptr<IAnalyticHandler>> _handlers;
};

// Runs the language manager over a real save and a preferences store that outlives them, so a test
// can restart the game or wipe the store and see what remains. The interface tables are optional:
// after Restart the manager works without a controller until WithInterface is called.
class LanguageManagerTest : public ::testing::Test {
protected:
    LanguageManagerTest() { Restart(); }
    // The device override lives outside the fixture and would otherwise carry over into the next
    // test.
    ~LanguageManagerTest() override { engine::Device::ClearOverrides(); }

    // A new run over the same preferences: fresh objects wired as the application does.
    void Restart() {
        // Objects go in the reverse order of their making, because Localization is built on the
        // manager and the manager on the save. All three are gone before the preferences are
        // reopened.
        _localization.reset();
        _manager.reset();
        _save.reset();
        _prefs.Reopen();
        _analytics.Lines.clear();
        // A constant clock keeps the results independent of the day the test runs.
        _save = std::make_unique<SaveManager>(_prefs.Get(), GameClock([] { return std::time_t(1700000000); }));
        _manager = std::make_unique<LanguageManager>(*_save, &_analytics);
        // The lambda dereferences _manager, so it is installed once the manager exists. It
        // captures the fixture and not the manager, and so finds whichever manager is current.
        _save->SetLanguageProvider([this] { return _manager->CurrentLanguage(); });
    }
    // The interface tables: English, Russian, German (Hungarian too, to show a table whose
    // language is no content language).
    Localization& WithInterface() {
        // The order of the tables matters, as the list of language choices is expected in the same
        // order. Each table holds the single key "title", and French and Spanish are left out so
        // that tests can choose a content language without a table.
        LanguageSettings settings;
        for (auto [language, title] : {std::pair{SystemLanguage::English, "Settings"}, {SystemLanguage::Russian, "Настройки"},
                                       {SystemLanguage::German, "Einstellungen"}, {SystemLanguage::Hungarian, "Beállítások"}})
            settings.languageItems.push_back({true, language, Table({{"title", title}})});
        _localization = std::make_unique<Localization>(std::move(settings), *_manager);
        // This link lets a later SetCurrentLanguage switch the interface too. The returned
        // reference is good until the next Restart or WithInterface, which replace the object.
        _manager->SetLanguageController(&_localization->Controller());
        return *_localization;
    }

    // Members are destroyed from the last to the first, so the preferences and the analytics must
    // stay declared above the objects that use them.
    l10n_test::PrefsFile _prefs;
    RecordingAnalytics _analytics;
    std::unique_ptr<SaveManager> _save;
    std::unique_ptr<LanguageManager> _manager;
    std::unique_ptr<Localization> _localization;
};

TEST_F(LanguageManagerTest, FirstRunTakesTheDeviceLanguageWhenTheGameHasIt) {
    // A region suffix is dropped with either separator and in any letter case, so "pt-BR" and
    // "PT_br" both give "pt". Languages the game has no words for, an empty code and an unknown
    // one give "en".
    const std::pair<const char*, const char*> cases[] = {
        {"fr", "fr"}, {"de", "de"}, {"it", "it"}, {"pt", "pt"}, {"pt-BR", "pt"}, {"PT_br", "pt"}, {"ru", "ru"},
        {"es", "es"}, {"en", "en"}, {"ro", "en"}, {"sk", "en"},  {"sl", "en"},   {"uk", "en"}, {"hu", "en"},
        {"zh", "en"}, {"", "en"},   {"xx", "en"},
    };
    for (const auto& [device, expected] : cases) {
        // Wiping must come before Restart, which by itself keeps the stored choice. The override
        // may follow Restart because the default is worked out when the language is first asked
        // for, not when the manager is built.
        _prefs.Get().DeleteAll();
        Restart();
        engine::Device::OverrideLanguage(device);
        EXPECT_EQ(_manager->CurrentLanguage(), expected) << device;
        EXPECT_EQ(_save->LocaleName(), expected) << device;
        EXPECT_EQ(_save->MainLanguage(), expected) << device;
        // Nothing was stored before: only the profile attribute, no change event.
        EXPECT_EQ(_analytics.Lines, std::vector<std::string>{std::string("profile language=") + expected + " mask 3"}) << device;
    }
}

TEST_F(LanguageManagerTest, TheChoiceSurvivesARestartAndIsReportedAsAChange) {
    engine::Device::OverrideLanguage("de");
    EXPECT_EQ(_manager->CurrentLanguage(), "de");
    // The first read above has already reported the default, so the list is emptied to leave only
    // the lines of the change.
    _analytics.Lines.clear();
    _manager->SetCurrentLanguage("es");
    EXPECT_EQ(_analytics.Lines, (std::vector<std::string>{"settings_change_lang from=de to=es", "profile language=es mask 3"}));

    engine::Device::OverrideLanguage("ru"); // the device changing later does not matter
    Restart();
    EXPECT_EQ(_manager->CurrentLanguage(), "es");
    EXPECT_EQ(_save->CurrentLanguage(), "es"); // progress keys follow
    // The main language stays the one settled on the first run, whatever is chosen later.
    EXPECT_EQ(_save->MainLanguage(), "de");
    EXPECT_FALSE(_manager->MainLanguageEqualsCurrentLanguage());
    _manager->SetCurrentLanguage("de");
    EXPECT_TRUE(_manager->MainLanguageEqualsCurrentLanguage());
    // Restart emptied the list, so these two lines are the event and the profile attribute of the
    // change back to "de". Reading the stored "es" added none.
    EXPECT_EQ(_analytics.Lines.size(), 2u);

    // Setting the code in force is no change.
    _analytics.Lines.clear();
    _manager->SetCurrentLanguage("de");
    EXPECT_TRUE(_analytics.Lines.empty());
}

TEST_F(LanguageManagerTest, AReinstallAppliesTheFirstRunDefaultAgain) {
    engine::Device::OverrideLanguage("it");
    _manager->SetCurrentLanguage("ru");
    // The chosen language and the main language both live in this store, so wiping it brings both
    // back to the device's language, "pt", and not to the earlier "it" or "ru".
    _prefs.Get().DeleteAll(); // the store of a new install
    engine::Device::OverrideLanguage("pt");
    Restart();
    EXPECT_EQ(_manager->CurrentLanguage(), "pt");
    EXPECT_EQ(_save->MainLanguage(), "pt");
}

TEST_F(LanguageManagerTest, OnlyContentLanguagesAreAccepted) {
    engine::Device::OverrideLanguage("en");
    auto& localization = WithInterface();
    l10n_test::LogLines log;
    // Codes must match exactly here: "EN" is refused although device codes may come in any case.
    // "hu" is refused although it has an interface table, because a table alone does not make a
    // content language.
    for (const char* code : {"unknown", "hu", "EN", "", "zh-cn"}) {
        _manager->SetCurrentLanguage(code);
        EXPECT_EQ(_save->LocaleName(), "en") << code;
    }
    EXPECT_TRUE(log.Contains("Refused language \"unknown\""));
    EXPECT_EQ(localization.Controller().GetActual(), SystemLanguage::English);

    // A stored value from elsewhere that is no content language reads as the default.
    _save->SetLocaleName("unknown");
    // The device now says "fr" so that a fresh default can be told apart from the "en" in force
    // before. Reading through the manager also replaces the bad stored value, as the LocaleName
    // check shows.
    engine::Device::OverrideLanguage("fr");
    EXPECT_EQ(_manager->CurrentLanguage(), "fr");
    EXPECT_EQ(_save->LocaleName(), "fr");
}

TEST_F(LanguageManagerTest, TheInterfaceFollowsWhereItHasATable) {
    engine::Device::OverrideLanguage("ru");
    auto& localization = WithInterface();
    auto& controller = localization.Controller();
    EXPECT_EQ(controller.GetActual(), SystemLanguage::Russian);
    EXPECT_EQ(controller.Get("title"), "Настройки");
    EXPECT_EQ(_manager->InterfaceLanguageName(), "Русский");

    // Counting starts after the set-up, so the starting language is not included. The change to
    // "de" moves both counters, the change to "fr" only the content one, which gives 1 and 2.
    int interfaceChanges = 0, contentChanges = 0;
    auto a = controller.OnLanguageChange.Subscribe([&] { ++interfaceChanges; });
    auto b = _manager->OnCurrentLanguageChange.Subscribe([&] { ++contentChanges; });
    _manager->SetCurrentLanguage("de");
    EXPECT_EQ(controller.Get("title"), "Einstellungen");
    EXPECT_EQ(_manager->InterfaceLanguageName(), "Deutsch");
    // French words, but no French table here: the interface stays German.
    _manager->SetCurrentLanguage("fr");
    EXPECT_EQ(_save->LocaleName(), "fr");
    EXPECT_EQ(controller.GetActual(), SystemLanguage::German);
    EXPECT_EQ(interfaceChanges, 1);
    EXPECT_EQ(contentChanges, 2);

    // What the selection dialog lists: every offered table, in order, with its own name.
    using Choice = LanguageManager::LanguageChoice;
    // A table whose language has no code shows as "unknown" (and choosing it is refused).
    EXPECT_EQ(_manager->GetLanguageChoices(), (std::vector<Choice>{{"en", "English"}, {"ru", "Русский"},
                                                                     {"de", "Deutsch"}, {"unknown", "unknown"}}));
}

TEST_F(LanguageManagerTest, AtStartUpAWantedLanguageWithoutATableFallsBackToEnglish) {
    // The device language is set before the tables are wired, since that is when the starting
    // table is picked. With no earlier table to keep, the interface takes English, whereas a later
    // switch stays with the table in use.
    engine::Device::OverrideLanguage("es");
    auto& localization = WithInterface();
    EXPECT_EQ(_manager->CurrentLanguage(), "es"); // the words are Spanish
    EXPECT_EQ(localization.Controller().GetActual(), SystemLanguage::English);
    EXPECT_EQ(_manager->InterfaceLanguageName(), "English");
}

TEST(LocalizationHelperTest, CodesNumbersAndNames) {
    EXPECT_EQ(LocalizationHelper::GetLanguage("en"), SystemLanguage::English);
    EXPECT_EQ(LocalizationHelper::GetLanguage("zh-tw"), SystemLanguage::ChineseTraditional);
    EXPECT_EQ(LocalizationHelper::GetLanguage("EN"), SystemLanguage::Unknown);
    EXPECT_EQ(LocalizationHelper::GetLanguage("unknown"), SystemLanguage::Unknown);
    // Unknown is a special case: its name reads "English" while its code stays "unknown".
    EXPECT_EQ(LocalizationHelper::GetLanguageName(SystemLanguage::Unknown), "English");
    EXPECT_EQ(LocalizationHelper::GetLanguageCode(SystemLanguage::Unknown), "unknown");
    // Numbers without a language entry of their own, including -1 and 44 on either side of the
    // range walked below, must give "unknown" for both name and code.
    for (int n : {6, 12, 18, 31, 42, 44, -1}) {
        EXPECT_EQ(LocalizationHelper::GetLanguageName(static_cast<SystemLanguage>(n)), "unknown") << n;
        EXPECT_EQ(LocalizationHelper::GetLanguageCode(static_cast<SystemLanguage>(n)), "unknown") << n;
    }
    // Every code maps back to its number, and each content language has its own name.
    for (int n = 0; n <= 43; ++n) {
        const auto language = static_cast<SystemLanguage>(n);
        const std::string code = LocalizationHelper::GetLanguageCode(language);
        // Numbers without a code are passed over, since "unknown" cannot lead back to one of them.
        // For the rest, two languages sharing a code would fail here, as the code can return only
        // one number.
        if (code != "unknown") {
            EXPECT_EQ(LocalizationHelper::GetLanguage(code), language) << code;
        }
    }
    const std::pair<const char*, const char*> names[] = {{"ru", "Русский"}, {"en", "English"}, {"pt", "Português"},
                                                         {"de", "Deutsch"}, {"es", "Español"}, {"fr", "Français"},
                                                         {"it", "Italiano"}};
    for (const auto& [code, name] : names)
        EXPECT_EQ(LocalizationHelper::GetLanguageName(LocalizationHelper::GetLanguage(code)), name);
    // The comparison covers the order as well as the members.
    EXPECT_EQ(LocalizationHelper::ContentLanguages(), (std::vector<std::string>{"ru", "en", "pt", "de", "es", "fr", "it"}));

    // Device codes are read more loosely than the game's own: the script or region decides between
    // the two Chinese forms, "iw" and "nb" are accepted as other codes for Hebrew and Norwegian,
    // and the region in "de-AT" is ignored.
    const std::pair<const char*, SystemLanguage> devices[] = {
        {"zh-TW", SystemLanguage::ChineseTraditional}, {"zh_Hans_CN", SystemLanguage::ChineseSimplified},
        {"iw", SystemLanguage::Hebrew}, {"nb", SystemLanguage::Norwegian}, {"de-AT", SystemLanguage::German}};
    for (const auto& [device, expected] : devices) {
        engine::Device::OverrideLanguage(device);
        EXPECT_EQ(LocalizationHelper::GetSystemLanguage(), expected) << device;
    }
    // This test has no fixture whose destructor would clear the override.
    engine::Device::ClearOverrides();
}

} // namespace
