// Lookup, case forms, language switching and the tables' fallbacks.
#include "localization/LocalizationController.h"

#include <gtest/gtest.h>

#include "engine/Files.h"
#include "engine/TempDir.h"
#include "localization/LanguageData.h"
#include "localization/LocalizationProvider.h"
#include "localization/LocalizeManager.h"
#include "LocalizationTestSupport.h"

namespace {

using l10n_test::LogLines;
using l10n_test::Table;

// English and Russian tables with plural patterns, German without.
class LocalizationControllerTest : public ::testing::Test {
protected:
    // English is listed first and German is marked as not offered. The Russian table lacks several
    // English keys, which lets the tests tell a missing key from a fallback to another table.
    LocalizationControllerTest() {
        _settings.languageItems = {
            {true, SystemLanguage::English,
             Table({{"case_patterns", "^-?1$;^(?!-?1$).*"},
                    {"level_text", "Level {0}"},
                    {"only_english", "English only"},
                    {"braces", "Use {0} and {name} as you like"},
                    {"coins", "{0:N0} <#0:coin;coins#>"},
                    {"two", "{0}: <#0:apple;apples#> and <#1:pear;pears#>"},
                    {"empty", ""}})},
            {true, SystemLanguage::Russian,
             Table({{"case_patterns", "^-?(\\d*[02-9])?1$;^-?(\\d*[02-9])?[2-4]$;^(?!-?(\\d*[02-9])?[1-4]$).*"},
                    {"level_text", "Уровень {0}"},
                    {"coins", "{0:N0} <#0:монета;монеты;монет#>"}})},
            {false, SystemLanguage::German, Table({{"level_text", "Level {0}"}})},
        };
    }
    // Builds a new provider and controller on each call, from _settings and the wanted language as
    // they stand then. A test that wants other tables must change _settings before calling it. A
    // reference from an earlier call dangles afterwards, because the old controller is destroyed
    // here.
    LocalizationController& Make(SystemLanguage wanted) {
        _wanted.Wanted = wanted;
        _provider = std::make_unique<LocalizationProvider>(_settings);
        _controller = std::make_unique<LocalizationController>(*_provider, _wanted);
        return *_controller;
    }

    // Members are destroyed in reverse order, so the controller goes before the provider and the
    // wanted language it was built from. Keep this order.
    LanguageSettings _settings;
    l10n_test::WantedLanguage _wanted;
    std::unique_ptr<LocalizationProvider> _provider;
    std::unique_ptr<LocalizationController> _controller;
};

TEST_F(LocalizationControllerTest, StartsInTheWantedLanguageOrTheDefault) {
    EXPECT_EQ(Make(SystemLanguage::Russian).GetActual(), SystemLanguage::Russian);
    // The controller reports the language it settled on while it is being constructed, and does so
    // exactly once.
    EXPECT_EQ(_wanted.Told, std::vector<SystemLanguage>{SystemLanguage::Russian});

    // German has a table but it is not offered.
    _wanted.Told.clear();
    auto& c = Make(SystemLanguage::German);
    EXPECT_EQ(c.GetActual(), SystemLanguage::English);
    EXPECT_EQ(_wanted.Told, std::vector<SystemLanguage>{SystemLanguage::English});
    // The list follows the order of languageItems and leaves out German, whose flag is false.
    EXPECT_EQ(c.GetLanguagesList(), (std::vector<SystemLanguage>{SystemLanguage::English, SystemLanguage::Russian}));
    EXPECT_FALSE(c.IsExist(SystemLanguage::German));
}

TEST_F(LocalizationControllerTest, LookupShowsMissingKeysInBrackets) {
    auto& c = Make(SystemLanguage::Russian);
    EXPECT_EQ(c.Get("only_english"), "[only_english]"); // the default table is not asked
    EXPECT_EQ(c.Get(""), "");
    EXPECT_FALSE(c.Has("only_english"));
    EXPECT_TRUE(c.Has("level_text"));

    LocalizeManager manager(c);
    // The manager turns its extra parameters into the arguments of the lookup, so 5 fills {0}.
    EXPECT_EQ(manager.LocaleStringParam("level_text", 5), "Уровень 5");
    EXPECT_EQ(manager.LocaleString("level_text"), "Уровень {0}"); // no arguments: braces stay
}

TEST_F(LocalizationControllerTest, PlainTextsWithBracesAndEmptyTexts) {
    auto& c = Make(SystemLanguage::English);
    EXPECT_EQ(c.Get("braces"), "Use {0} and {name} as you like");
    // Only a numbered brace with an argument is filled. {name} has no index and stays as written.
    EXPECT_EQ(c.GetFormatted("braces", {"x"}), "Use x and {name} as you like");

    // The capture has to exist before the lookup, because it holds only lines written during its
    // lifetime.
    LogLines log;
    // An empty text is returned as it is, not as a bracketed key, but it still leaves an error
    // line.
    EXPECT_EQ(c.Get("empty"), "");
    EXPECT_TRUE(log.Contains("[LocalizationController] Error for key : empty, language : English"));
}

TEST_F(LocalizationControllerTest, CaseFormsFollowTheNumber) {
    auto& en = Make(SystemLanguage::English);
    EXPECT_EQ(en.GetFormatted("coins", {1}), "1 coin");
    EXPECT_EQ(en.GetFormatted("coins", {2500}), "2,500 coins");
    EXPECT_EQ(en.GetFormatted("coins", {0}), "0 coins");
    EXPECT_EQ(en.GetFormatted("coins", {1.0}), "1 coin"); // a whole decimal reads as its number
    // N0 rounds 1.5 to 2 for display. Neither "1.5" nor "2" matches ^-?1$, so the second pattern
    // picks "coins".
    EXPECT_EQ(en.GetFormatted("coins", {1.5}), "2 coins");

    // This call destroys the controller behind en, so en must not be used from here on.
    auto& ru = Make(SystemLanguage::Russian);
    // UTF-8 bytes of U+00A0, the no-break space that groups thousands in Russian.
    const std::string nbsp = "\xC2\xA0";
    // The first pattern takes a final 1 unless another 1 stands before it: 21 gives "монета",
    // while 11 and 111 fall through to the third form. 1001 also gets "монета", which shows that
    // the pattern sees plain digits. With the no-break space inside, \d* could not reach the last
    // digit and the third form would win.
    struct Case {
        int n;
        std::string expected;
    } cases[] = {{1, "1 монета"},  {2, "2 монеты"},   {5, "5 монет"},   {11, "11 монет"}, {12, "12 монет"},
                 {21, "21 монета"}, {22, "22 монеты"}, {111, "111 монет"}, {1001, "1" + nbsp + "001 монета"}};
    for (const auto& c : cases) EXPECT_EQ(ru.GetFormatted("coins", {c.n}), c.expected) << c.n;
}

TEST_F(LocalizationControllerTest, TwoTagsAndOnePlaceholder) {
    auto& c = Make(SystemLanguage::English);
    // The second argument has no placeholder and serves only its tag. Tag numbers index the
    // arguments directly, so <#1:...#> reads 3 and gives "pears".
    EXPECT_EQ(c.GetFormatted("two", {1, 3}), "1: apple and pears");
    // More arguments than the text uses do not shift the forms.
    EXPECT_EQ(c.GetFormatted("two", {2, 1, "extra"}), "2: apples and pear");
}

TEST_F(LocalizationControllerTest, AnUnidentifiableCaseIsLoggedAndShowsTheKey) {
    // Replaces the English table, the first item, before the controller is made. Its two patterns
    // cover 1 and 2 and leave every other number without a form.
    _settings.languageItems[0].language = Table({{"case_patterns", "^1$;^2$"}, {"coins", "<#0:one;two#>"}});
    auto& c = Make(SystemLanguage::English);
    LogLines log;
    // With no matching form the whole text gives way to the bracketed key, so no half-filled text
    // is shown.
    EXPECT_EQ(c.GetFormatted("coins", {3}), "[coins]");
    EXPECT_TRUE(log.Contains("Can't identify case."));
    EXPECT_EQ(c.Get("coins"), "[coins]"); // looked up without its argument
    // The earlier failures leave nothing behind: 2 matches the second pattern and gets the second
    // form.
    EXPECT_EQ(c.GetFormatted("coins", {2}), "two");
}

TEST_F(LocalizationControllerTest, SwitchingRaisesTheEventOnlyForAnOfferedChange) {
    auto& c = Make(SystemLanguage::English);
    int raised = 0;
    // The listener counts calls, so a refused or repeated switch shows as an unchanged number.
    auto sub = c.OnLanguageChange.Subscribe([&] { ++raised; });
    c.SetLanguage(SystemLanguage::German);  // not offered
    c.SetLanguage(SystemLanguage::English); // already in use
    EXPECT_EQ(raised, 0);
    c.SetLanguage(SystemLanguage::Russian);
    EXPECT_EQ(raised, 1);
    EXPECT_EQ(c.GetFormatted("level_text", {3}), "Уровень 3");
    c.ResetLanguage();
    EXPECT_EQ(raised, 2);
    EXPECT_EQ(c.GetActual(), SystemLanguage::English);
    EXPECT_EQ(c.GetFormatted("level_text", {3}), "Level 3");
}

TEST_F(LocalizationControllerTest, RandomTextPicksAVariantUniformly) {
    auto table = std::make_shared<LanguageData>();
    // The patterns must go in first, because SetKey refuses a text with case tags, such as
    // "solved", while the table has no selection expressions.
    ASSERT_TRUE(table->SetKey("case_patterns", "case_patterns", "^-?1$;^(?!-?1$).*"));
    ASSERT_TRUE(table->SetKey("case_patterns", "praise", std::vector<std::string>{"Great!", "Well done!", "Super!"}));
    ASSERT_TRUE(table->SetKey("case_patterns", "solved", std::vector<std::string>{"{0} <#0:level;levels#>!", "Wow; {0}"}));
    _settings.languageItems[0].language = table;
    auto& c = Make(SystemLanguage::English);

    double next = 0;
    // The lambda reads next by reference, so assigning next decides the following draw.
    LocalizeManager manager(c, [&] { return next; });
    // The draw is scaled by the three variants: 0.34 * 3 = 1.02 gives index 1 and 0.999 * 3 =
    // 2.997 gives index 2. A draw of 1.0 would give index 3, one past the end, and must still
    // yield the last variant.
    const std::pair<double, const char*> picks[] = {{0.0, "Great!"}, {0.34, "Well done!"}, {0.999, "Super!"}, {1.0, "Super!"}};
    for (const auto& [r, expected] : picks) {
        next = r;
        EXPECT_EQ(manager.LocaleRandString("praise"), expected) << r;
    }
    // A semicolon inside a variant or a case tag never splits it.
    next = 0.0;
    EXPECT_EQ(manager.LocaleRandString("solved", {1}), "1 level!");
    // With two variants, 0.9 * 2 = 1.8 gives index 1. Its placeholder is filled after the pick.
    next = 0.9;
    EXPECT_EQ(manager.LocaleRandString("solved", {4}), "Wow; 4");
    // Others may still split the whole text at ';' (notification texts do).
    EXPECT_EQ(c.Get("praise"), "Great!;Well done!;Super!");
    // A plain text is not a list of variants, so a random pick treats its key as missing.
    EXPECT_EQ(manager.LocaleRandString("level_text"), "[level_text]");
}

TEST_F(LocalizationControllerTest, TablesRefuseEntriesThatWouldShowGarbage) {
    LanguageData table;
    std::vector<std::string> problems;
    // Refused entries do not fail the load: it returns true and describes them in problems.
    // "wrong_count" has three forms for two expressions, and the other refused entries have a
    // value that is neither a string nor a non-empty list of strings.
    ASSERT_TRUE(table.LoadJson(R"({
        "praise": ["Great!", "Super!"],
        "plain": "Plain",
        "wrong_count": "<#0:a;b;c#>",
        "number": 5,
        "mixed_list": ["a", 1],
        "empty_list": [],
        "case_patterns": "^-?1$;.*",
        "tagged": "{0} <#0:coin;coins#>"
    })", "case_patterns", &problems));
    EXPECT_TRUE(table.Has("praise"));
    EXPECT_TRUE(table.Has("plain"));
    EXPECT_TRUE(table.Has("tagged")); // the expressions are read first, whatever the order
    for (const char* refused : {"wrong_count", "number", "mixed_list", "empty_list"}) {
        EXPECT_FALSE(table.Has(refused)) << refused;
        bool noted = false;
        // rfind with position 0 is a prefix test, so the description of a problem has to begin
        // with the key it concerns.
        for (const auto& p : problems) noted = noted || p.rfind(refused, 0) == 0;
        EXPECT_TRUE(noted) << refused;
    }

    // Tags without selection expressions would show raw: refused too.
    LanguageData bare;
    EXPECT_FALSE(bare.SetKey("case_patterns", "tagged", "{0} <#0:coin;coins#>"));
    // Valid JSON whose top level is not an object is refused just like text that does not parse.
    EXPECT_FALSE(bare.LoadJson("[1, 2]", "case_patterns"));
    EXPECT_FALSE(bare.LoadJson("{ not json", "case_patterns"));
    // The refused entry and both failed loads must leave the table empty.
    EXPECT_EQ(bare.Count(), 0u);
    EXPECT_EQ(bare.GetRaw("x"), "[x]");
}

TEST(LanguageSettingsTest, ABadOrMissingTableFileFallsBackToKeys) {
    glimmo_test::TempDir dir;
    ASSERT_TRUE(engine::Files::WriteFileAtomic(dir.Path("en.json"), R"({"case_patterns": "^-?1$;.*", "level_text": "Level"})"));
    // Cut off after the colon, so the whole file fails to parse, unlike de.json, where just one
    // entry is refused.
    ASSERT_TRUE(engine::Files::WriteFileAtomic(dir.Path("ru.json"), "{ \"level_text\": "));
    ASSERT_TRUE(engine::Files::WriteFileAtomic(dir.Path("de.json"), R"({"level_text": "Level", "coins": "<#0:a;b#>"})"));
    // Loading reports its problems through the log, so the capture must start before LoadTables.
    LogLines log;
    LanguageSettings settings = LanguageSettings::LoadTables(dir.Path());
    EXPECT_TRUE(log.Contains("ru.json is unusable"));
    EXPECT_TRUE(log.Contains("pt.json is missing or unreadable"));
    EXPECT_TRUE(log.Contains("de.json: coins: case tag without selection expressions"));
    // Three files were written, yet there are seven items: a language gets its item even if its
    // file is missing or broken.
    ASSERT_EQ(settings.languageItems.size(), 7u);

    // Every content language stays offered; a broken table shows keys.
    LocalizationProvider provider(settings);
    l10n_test::WantedLanguage wanted;
    wanted.Wanted = SystemLanguage::Russian;
    LocalizationController controller(provider, wanted);
    EXPECT_EQ(controller.GetActual(), SystemLanguage::Russian);
    EXPECT_EQ(controller.Get("level_text"), "[level_text]");
    // The German file has no case patterns. Its plain text is still usable, while the tagged one
    // was dropped and shows its key.
    controller.SetLanguage(SystemLanguage::German);
    EXPECT_EQ(controller.Get("level_text"), "Level");
    EXPECT_EQ(controller.Get("coins"), "[coins]");
}

} // namespace
