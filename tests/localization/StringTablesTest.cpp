// The shipped string tables: every key in every language, clean texts, matching placeholders
// and the right plural form for every number.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <stdexcept>

#include "localization/CaseSelection.h"
#include "localization/LanguageData.h"
#include "localization/Locale.h"
#include "localization/LocaleFormat.h"
#include "localization/LocalizationController.h"
#include "localization/LocalizationHelper.h"
#include "localization/LocalizationProvider.h"
#include "LocalizationTestSupport.h"

namespace {

// Keys whose text is picked at random: lists of variants in every table.
const std::set<std::string> RandomKeys = {"praise_success", "praise_success_event", "notification_title",
                                          "notification_content"};

// The plural category index each language's forms are written in (one / few / many for
// Russian, one / other elsewhere; French and Portuguese count 0 as singular).
int PluralIndex(const std::string& code, int n) {
    // Russian looks at the last digit but treats the teens apart. 21 ends in 1 and 21 % 100 is not
    // 11, so it gives 0; 22 gives 1. 11 and 112 (112 % 100 = 12) fall through to 2. The remainders
    // assume n is not negative, so callers pass the absolute value.
    if (code == "ru") {
        if (n % 10 == 1 && n % 100 != 11) return 0;
        if (n % 10 >= 2 && n % 10 <= 4 && (n % 100 < 12 || n % 100 > 14)) return 1;
        return 2;
    }
    if (code == "fr" || code == "pt") return n <= 1 ? 0 : 1;
    return n == 1 ? 0 : 1;
}

// The code points the game font draws (its character map, read with fc-query).
bool FontHas(char32_t c) {
    // The ranges cover printable ASCII, accented Latin and Cyrillic letters, followed by dashes,
    // quotation marks and the ellipsis. A character outside them must not appear in a table.
    return c == '\n' || (c >= 0x20 && c <= 0x7E) || (c >= 0xA0 && c <= 0x17F) || (c >= 0x400 && c <= 0x45F) ||
           c == 0x2013 || c == 0x2014 || (c >= 0x2018 && c <= 0x201E) || c == 0x2026;
}

// Decodes UTF-8; false on a malformed sequence.
bool Decode(const std::string& text, std::vector<char32_t>& out) {
    // The header has no step, because the body advances i by the length of the sequence it has
    // just read.
    for (size_t i = 0; i < text.size();) {
        const unsigned char b = static_cast<unsigned char>(text[i]);
        // The high bits of the first byte tell how many bytes follow: 110 means one, 1110 two,
        // 11110 three. A continuation byte in first position fits none of these and gives -1.
        int extra = b < 0x80 ? 0 : (b >> 5) == 6 ? 1 : (b >> 4) == 14 ? 2 : (b >> 3) == 30 ? 3 : -1;
        // Also refuses a sequence cut off by the end of the text, so the loop below cannot read
        // past it.
        if (extra < 0 || i + extra >= text.size()) return false;
        // The shifted mask removes the length bits: 0x1F, 0x0F or 0x07 for one, two or three
        // further bytes. For D0 9F, 0xD0 & 0x1F is 0x10, and adding the six bits 0x1F of the
        // second byte gives 0x41F.
        char32_t c = extra == 0 ? b : b & (0x3F >> extra);
        for (int k = 1; k <= extra; ++k) {
            const unsigned char next = static_cast<unsigned char>(text[i + k]);
            // A following byte must start with the bits 10.
            if ((next >> 6) != 2) return false;
            c = (c << 6) | (next & 0x3F);
        }
        out.push_back(c);
        i += extra + 1;
    }
    return true;
}

class StringTablesTest : public ::testing::Test {
protected:
    // Loads the shipped tables once for the whole suite, and the tests share them read-only. The
    // capture must exist before LoadTables runs, and its lines are copied because it ends with
    // this function.
    static void SetUpTestSuite() {
        l10n_test::LogLines log;
        std::string tables = GLIMMO_CONTENT_DIR;
        tables += "/localization";
        Settings = new LanguageSettings(LanguageSettings::LoadTables(tables));
        Problems = new std::vector<std::string>(log.Lines);
    }
    static void TearDownTestSuite() {
        delete Settings;
        delete Problems;
    }
    // The returned reference points into Settings and stays valid until the suite is torn down. An
    // unknown code throws, which fails the test that asked.
    static const LanguageData& TableOf(const std::string& code) {
        for (const auto& source : Settings->languageItems)
            if (source.lang == LocalizationHelper::GetLanguage(code)) return *source.language;
        throw std::runtime_error("no table " + code);
    }
    // (index, format) of every placeholder and the argument of every case tag, sorted.
    static std::vector<std::string> Slots(const std::string& text) {
        // "{0:N0} <#0:coin;coins#>" gives "0:N0" and "case 0". The forms are left out because
        // their wording and number differ by language, and the result is sorted because a
        // translation may order its slots differently.
        std::vector<std::string> slots;
        for (const auto& p : LocaleFormat::FindPlaceholders(text)) slots.push_back(std::to_string(p.Index) + ":" + p.Format);
        for (const auto& t : LocaleFormat::FindCaseTags(text)) slots.push_back("case " + std::to_string(t.ArgIndex));
        std::sort(slots.begin(), slots.end());
        return slots;
    }

    static LanguageSettings* Settings;
    static std::vector<std::string>* Problems;
};
LanguageSettings* StringTablesTest::Settings = nullptr;
std::vector<std::string>* StringTablesTest::Problems = nullptr;

TEST_F(StringTablesTest, SevenTablesLoadWithoutProblems) {
    // The message after << is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(Problems->empty()) << Problems->front();
    ASSERT_EQ(Settings->languageItems.size(), 7u);
    for (const std::string& code : LocalizationHelper::ContentLanguages()) {
        EXPECT_NE(TableOf(code).Selection(), nullptr) << code;
        EXPECT_GT(TableOf(code).Count(), 80u) << code;
    }
}

TEST_F(StringTablesTest, EveryKeyInEveryLanguageWithMatchingPlaceholders) {
    const LanguageData& en = TableOf("en");
    // Every key the program names as a constant must exist in the English table, which then serves
    // as the measure for the others.
    for (const char* key : Locale::All) EXPECT_TRUE(en.Has(key)) << key;
    for (const std::string& code : LocalizationHelper::ContentLanguages()) {
        const LanguageData& table = TableOf(code);
        EXPECT_EQ(table.Keys(), en.Keys()) << code;
        for (const std::string& key : en.Keys()) {
            // The pattern entry holds expressions, not a text to show, and rightly differs by
            // language. A key missing here was already reported by the comparison of the key sets,
            // and skipping it keeps Find from being dereferenced without an entry.
            if (key == Settings->casesSelectionPattern || !table.Has(key)) continue;
            const StringData& entry = *table.Find(key);
            const StringData& english = *en.Find(key);
            EXPECT_EQ(entry.IsList(), RandomKeys.count(key) != 0) << code << " " << key;
            // Languages may have different numbers of variants, so each is compared with the first
            // English one and not with the one at the same index.
            for (size_t v = 0; v < entry.VariantCount(); ++v) {
                const std::string& text = entry.Variant(v);
                EXPECT_FALSE(text.empty()) << code << " " << key;
                // Every variant holds the slots the English text holds.
                EXPECT_EQ(Slots(text), Slots(english.Variant(0))) << code << " " << key << ": " << text;
                std::vector<char32_t> chars;
                // Stops the test on malformed UTF-8, since chars would then hold just the part
                // before the error.
                ASSERT_TRUE(Decode(text, chars)) << code << " " << key;
                for (char32_t c : chars) EXPECT_TRUE(FontHas(c)) << code << " " << key << " U+" << std::hex << int(c);
                // The casts are needed because bytes of non-ASCII letters can be negative as char,
                // and std::isspace is undefined for such values.
                EXPECT_FALSE(std::isspace(static_cast<unsigned char>(text.front())) ||
                             std::isspace(static_cast<unsigned char>(text.back())))
                    << code << " " << key;
                EXPECT_EQ(text.find("  "), std::string::npos) << code << " " << key;
                // A stray tag start would show raw.
                size_t tagStarts = 0;
                // Counts every "<#", stepping two characters past each hit. If the parser finds
                // fewer tags than that, one of the starts has no valid tag behind it.
                for (size_t at = text.find("<#"); at != std::string::npos; at = text.find("<#", at + 2)) ++tagStarts;
                EXPECT_EQ(tagStarts, LocaleFormat::FindCaseTags(text).size()) << code << " " << key;
            }
        }
    }
}

TEST_F(StringTablesTest, CaseExpressionsExcludeEachOtherSoTheirOrderCannotChangeAForm) {
    for (const std::string& code : LocalizationHelper::ContentLanguages()) {
        const CaseSelection* selection = TableOf(code).Selection();
        ASSERT_NE(selection, nullptr) << code;
        auto single = CaseSelection::Parse(selection->Source());
        ASSERT_TRUE(single);
        // Each expression alone: exactly one of them matches every number.
        std::vector<std::shared_ptr<const CaseSelection>> parts;
        std::string source = selection->Source();
        // Splits at ';', so this works as long as no expression contains one itself. The <= lets
        // an empty piece after a trailing ';' reach the parser too. After the last piece start is
        // size + 1, which ends the loop.
        for (size_t start = 0; start <= source.size();) {
            size_t end = source.find(';', start);
            if (end == std::string::npos) end = source.size();
            parts.push_back(CaseSelection::Parse(source.substr(start, end - start)));
            ASSERT_TRUE(parts.back()) << code << " " << source.substr(start, end - start);
            start = end + 1;
        }
        for (int n = -30; n <= 1200; ++n) {
            const std::string text = std::to_string(n);
            int matches = 0;
            // has_value() adds 1 for each expression that matches by itself. A pair such as
            // "^-?1$;.*" would count 2 for the number 1, because .* matches it as well, and fail
            // here.
            for (const auto& part : parts) matches += part->Select(text).has_value();
            EXPECT_EQ(matches, 1) << code << " " << n;
            ASSERT_TRUE(selection->Select(text).has_value()) << code << " " << n;
            // A minus sign must not change the form, so -21 is expected to select the same one as
            // 21.
            EXPECT_EQ(*selection->Select(text), static_cast<size_t>(PluralIndex(code, n < 0 ? -n : n))) << code << " " << n;
        }
    }
}

TEST_F(StringTablesTest, VariantListsAreClean) {
    for (const std::string& code : LocalizationHelper::ContentLanguages()) {
        for (const std::string& key : RandomKeys) {
            const StringData* entry = TableOf(code).Find(key);
            ASSERT_TRUE(entry) << code << " " << key;
            EXPECT_GE(entry->VariantCount(), 2u) << code << " " << key;
            std::set<std::string> seen;
            for (size_t v = 0; v < entry->VariantCount(); ++v) {
                const std::string& text = entry->Variant(v);
                // Whoever splits the whole text at ';' gets exactly these variants back.
                EXPECT_EQ(text.find(';'), std::string::npos) << code << " " << key << ": " << text;
                // insert reports false in second when the text was already there, which exposes a
                // repeated variant.
                EXPECT_TRUE(seen.insert(text).second) << code << " " << key << " repeats " << text;
            }
        }
    }
}

TEST_F(StringTablesTest, PluralFormsFollowEachLanguagesRule) {
    for (const std::string& code : LocalizationHelper::ContentLanguages()) {
        const CaseSelection* selection = TableOf(code).Selection();
        ASSERT_TRUE(selection) << code;
        // The number of expressions has to equal the number of categories PluralIndex can return
        // for the language.
        EXPECT_EQ(selection->Count(), code == "ru" ? 3u : 2u) << code;
        for (int n = 0; n <= 1000; ++n) {
            const auto index = selection->Select(std::to_string(n));
            ASSERT_TRUE(index.has_value()) << code << " " << n;
            EXPECT_EQ(static_cast<int>(*index), PluralIndex(code, n)) << code << " " << n;
        }
    }
}

TEST_F(StringTablesTest, ANumberedTextReadsRightInEveryLanguage) {
    LocalizationProvider provider(*Settings);
    l10n_test::WantedLanguage wanted;
    LocalizationController controller(provider, wanted);
    for (const std::string& code : LocalizationHelper::ContentLanguages()) {
        const SystemLanguage language = LocalizationHelper::GetLanguage(code);
        controller.SetLanguage(language);
        // The raw text still holds its tag and placeholders, so the expected result can be built
        // without the controller's own choice of form.
        const std::string raw = TableOf(code).GetRaw(Locale::PraiseInfoEvent);
        const auto tags = LocaleFormat::FindCaseTags(raw);
        // Exactly one tag is required, because the code below replaces just tags[0].
        ASSERT_EQ(tags.size(), 1u) << code;
        // The numbers include the teens 11, 12, 14, 111 and 112, where the Russian rule departs
        // from the last digit, and 0, where French and Portuguese use the singular.
        for (int n : {0, 1, 2, 3, 4, 5, 11, 12, 14, 21, 22, 25, 101, 111, 112, 1000}) {
            std::string expected = raw;
            // The tag is replaced before formatting because Begin and End are offsets into the raw
            // text. Filling a placeholder first could shift them.
            expected.replace(tags[0].Begin, tags[0].End - tags[0].Begin, tags[0].Forms[PluralIndex(code, n)]);
            expected = LocaleFormat::Format(expected, {n}, NumberFormat::ForLanguage(language));
            EXPECT_EQ(controller.GetFormatted(Locale::PraiseInfoEvent, {n}), expected) << code << " " << n;
        }
    }
}

} // namespace
