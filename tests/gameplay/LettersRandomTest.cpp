// The seeded generator, the pack-id hash, the letter tables and the filler draws, checked
// against values worked out independently from their definitions: the same level must get
// the same letters on every device, so any drift here is a bug.
#include <gtest/gtest.h>

#include <map>
#include <numeric>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/Log.h"
#include "gameplay/CharByChanceMessenger.h"
#include "gameplay/CharConstants.h"
#include "gameplay/CollectionExtension.h"
#include "gameplay/StringHash.h"
#include "gameplay/SubtractiveRandom.h"
#include "gameplay/TrashCharsController.h"
#include "model/Utf8Text.h"

namespace {

using CharMode = TrashCharsController::CharMode;

// Each call builds its own generator, so the result depends on the seed alone and one case can't
// advance the sequence of another.
std::vector<int32_t> FirstDraws(int32_t seed, int n) {
    SubtractiveRandom r(seed);
    std::vector<int32_t> out;
    for (int i = 0; i < n; ++i) out.push_back(r.Next());
    return out;
}

} // namespace

// Five draws per seed are compared number by number, so a change in the seeding or in the order of
// the draws shows at once. INT32_MIN has no positive counterpart in 32 bits; its row fixes the
// outcome as the same sequence that seed 2147483647 gives.
TEST(SubtractiveRandom, RawSequenceMatchesTheDefinition) {
    struct Case {
        int32_t seed;
        std::vector<int32_t> draws;
    } cases[] = {
        {0, {1559595546, 1755192844, 1649316166, 1198642031, 442452829}},
        {1, {534011718, 237820880, 1002897798, 1657007234, 1412011072}},
        {-1, {534011718, 237820880, 1002897798, 1657007234, 1412011072}},  // the seed's absolute value
        {42, {1434747710, 302596119, 269548474, 1122627734, 361709742}},
        {123456789, {1091672793, 381850644, 1335622286, 865414785, 1968738143}},
        // Large seeds make the seeding subtractions wrap around 32 bits; the third value shows it.
        {2147483647, {1559595546, 1755192844, 1649316172, 1198642031, 442452829}},
        {INT32_MIN, {1559595546, 1755192844, 1649316172, 1198642031, 442452829}},
    };
    for (const auto& c : cases) EXPECT_EQ(FirstDraws(c.seed, 5), c.draws) << "seed " << c.seed;
}

TEST(SubtractiveRandom, SampleAndRangeFollowTheRawValue) {
    SubtractiveRandom a(0);
    // Seed 0 draws 1559595546 first, as in the table above, so the sample is that value over
    // 2147483647, about 0.726.
    EXPECT_DOUBLE_EQ(a.Sample(), 1559595546.0 / 2147483647.0);
    SubtractiveRandom b(77);
    std::vector<int32_t> got;
    // All six values come from one generator, so they depend on each ranged call using up the same
    // amount of the sequence as before.
    for (int i = 0; i < 6; ++i) got.push_back(b.Next(1, 10045));
    EXPECT_EQ(got, (std::vector<int32_t>{9572, 4124, 5927, 9977, 9748, 8528}));
    SubtractiveRandom c(3);
    EXPECT_EQ(c.Next(5, 5), 5);  // an empty range gives its start and draws nothing
    // The proof that the empty range above drew nothing: this generator must still give the first
    // raw value of seed 3. Had Next(5, 5) used a draw, the second value would come out here.
    EXPECT_EQ(c.Next(), FirstDraws(3, 1)[0]);
}

TEST(StringHash, MatchesTheDefinition) {
    struct Case {
        const char* id;
        int32_t hash;
    } cases[] = {
        {"", 371857150}, {"a", 372029373}, {"ab", 1093630535}, {"animals", 1816467761},
        {"food", -151839054}, {"tutorialPack", 1157409237}, {"event_01", 1125619616},
        {"ёж", -385510925},  // UTF-16 code units, not UTF-8 bytes
    };
    for (const auto& c : cases) EXPECT_EQ(StringHash::Of(c.id), c.hash) << c.id;
    // A level's seed is the hash of its pack id plus the level number: 1816467761 + 3 =
    // 1816467764.
    EXPECT_EQ(StringHash::LevelSeed("animals", 3), 1816467764);
    // The sum 1816467761 + 2147483647 is 3963951408, which is past the 32-bit maximum; less
    // 4294967296 it becomes -331015888. A wider type or a clamp would give the level other
    // letters.
    EXPECT_EQ(StringHash::LevelSeed("animals", INT32_MAX), -331015888);  // wraps
}

// Each row gives the sizes of a language's alphabet and weight table, the sum and the largest of
// its weights, then the first letter of the alphabet and the last letter of the weight table. The
// two orders can differ: in "ru" the letter Ё opens the alphabet but closes the weights.
TEST(CharConstants, TablesHaveTheirCountsSumsAndOrder) {
    struct Case {
        const char* code;
        size_t letters, entries;
        int sum, max;
        const char* first;
        const char* last;
    } cases[] = {
        {"ru", 33, 33, 10001, 1097, "Ё", "Ё"}, {"en", 26, 26, 10044, 1300, "A", "Z"},
        {"fr", 39, 39, 9989, 1510, "A", "Œ"},  {"pt", 39, 39, 9994, 1319, "A", "Ú"},
        {"de", 30, 30, 972, 153, "A", "Ü"},    {"es", 32, 32, 9959, 1372, "A", "Ú"},
        {"it", 30, 30, 9854, 1149, "A", "Ù"},
    };
    for (const auto& c : cases) {
        auto alphabet = CharConstants::GetLanguageChars(c.code);
        auto chances = CharConstants::GetCharAndChancesFromLanguage(c.code);
        EXPECT_EQ(alphabet.size(), c.letters) << c.code;
        // This has to stop the test on a mismatch, because back() below would be undefined on an
        // empty table.
        ASSERT_EQ(chances.size(), c.entries) << c.code;
        int sum = 0, max = 0;
        for (const auto& e : chances) {
            sum += e.Chance;
            max = std::max(max, e.Chance);
            // A weighted letter outside the alphabet would be a filler that the language doesn't
            // have.
            EXPECT_NE(alphabet.find(e.Letter), std::u32string_view::npos) << c.code;
        }
        // The sums aren't scaled to a common total: "de" adds up to 972 and "en" to 10044. A
        // changed weight shifts which letter a given draw lands on.
        EXPECT_EQ(sum, c.sum) << c.code;
        EXPECT_EQ(max, c.max) << c.code;
        EXPECT_EQ(Utf8Text::Encode(alphabet.front()), c.first) << c.code;  // alphabet order
        EXPECT_EQ(Utf8Text::Encode(chances.back().Letter), c.last) << c.code;  // weight-table order
    }
    EXPECT_EQ(Utf8Text::Encode(CharConstants::GetLanguageChars("ru")),
              "ЁАБВГДЕЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ");
    // Italian leaves out X, so 25 plain letters and 5 accented ones make the 30 counted above.
    EXPECT_EQ(Utf8Text::Encode(CharConstants::GetLanguageChars("it")), "ABCDEFGHIJKLMNOPQRSTUVWYZÀÈÌÒÙ");
    // The order of the extra letters matters as much as their number: ß stands between Ä and Ö,
    // not at the end.
    EXPECT_EQ(Utf8Text::Encode(CharConstants::GetLanguageChars("de")), "ABCDEFGHIJKLMNOPQRSTUVWXYZÄßÖÜ");
}

TEST(CharConstants, UnknownLanguageLogsAndGivesNothing) {
    std::vector<std::string> lines;
    // The sink holds a reference to the local lines, so it must be taken off before the test
    // returns.
    engine::Log::SetSink([&](const std::string& l) { lines.push_back(l); });
    EXPECT_TRUE(CharConstants::GetLanguageChars("nl").empty());
    EXPECT_TRUE(CharConstants::GetCharAndChancesFromLanguage("").empty());
    engine::Log::SetSink(nullptr);
    // One message for each of the two failed lookups; stopping here also keeps lines[0] below in
    // range.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find("Cant find language chars for nl"), std::string::npos) << lines[0];
}

// Fillers as the grid draws them: (pack, level) seeds the generator, the mode picks the draw.
TEST(CharByChanceMessenger, DrawsMatchTheDefinition) {
    struct Case {
        const char* pack;
        int level;
        const char* lang;
        CharMode mode;
        int count;
        const char* letters;
    } cases[] = {
        {"animals", 0, "en", CharMode::Hard, 14, "LDSSASEHSWTOFN"},
        {"animals", 3, "ru", CharMode::Easy, 12, "ВБЮРПСФЭЖГВБ"},
        {"food", 7, "de", CharMode::Middle, 9, "QCDVTVÄBZ"},
        {"tutorialPack", 0, "fr", CharMode::Hard, 15, "ADMÉSEIGTTNSDRA"},
        {"event_01", 100, "pt", CharMode::Easy, 10, "XÍFVRXÀVHD"},
        {"food", -5, "es", CharMode::Hard, 11, "SOLEADEAEUI"},
        {"animals", INT32_MAX, "it", CharMode::Middle, 13, "ACEWIBPQMJGZK"},
        {"", 0, "en", CharMode::Easy, 16, "FUVLRJOSQNUADFBR"},
    };
    for (const auto& c : cases) {
        CharMode mode = c.mode;
        // The messenger gets its mode through a callback. This one refers to the loop's local,
        // which is declared first and so outlives the messenger.
        CharByChanceMessenger messenger([&] { return mode; });
        // Letters may repeat within one level: the first row draws S four times. The last
        // "animals" row uses a level of INT32_MAX, so its seed is the wrapped, negative one from
        // the hash test.
        const auto got = messenger.GetChars(c.count, StringHash::LevelSeed(c.pack, c.level), c.lang);
        EXPECT_EQ(Utf8Text::Encode(got), c.letters) << c.pack << " " << c.level << " " << c.lang;
        // A second visit of the same level draws the same letters.
        EXPECT_EQ(messenger.GetChars(c.count, StringHash::LevelSeed(c.pack, c.level), c.lang), got);
    }
}

// The seed is fixed, so the counts are the same on every run and the thresholds can't fail by
// chance.
TEST(CharByChanceMessenger, EasyFavoursRareLettersHardFavoursCommonOnes) {
    auto counts = [](CharMode mode) {
        CharByChanceMessenger m([mode] { return mode; });
        std::map<char32_t, int> n;
        for (char32_t c : m.GetChars(3000, 2024, "en")) ++n[c];
        return n;
    };
    auto easy = counts(CharMode::Easy), hard = counts(CharMode::Hard);
    // The maps are passed as non-const because operator[] adds a zero entry for a letter that was
    // never drawn.
    auto rare = [](std::map<char32_t, int>& n) { return n[U'Z'] + n[U'Q'] + n[U'J'] + n[U'X']; };
    auto common = [](std::map<char32_t, int>& n) { return n[U'E'] + n[U'T'] + n[U'A']; };
    // Four rare letters are weighed against three common ones, and the wide margins (3 and 10
    // times) ask for a clear lean, not an exact ratio.
    EXPECT_GT(rare(easy), 3 * common(easy));
    EXPECT_GT(common(hard), 10 * rare(hard));
}

TEST(CharByChanceMessenger, EdgeInputs) {
    CharMode mode = CharMode::Hard;
    // Capturing mode by reference lets the same messenger be tried with every mode below,
    // including the invalid one.
    CharByChanceMessenger m([&] { return mode; });
    EXPECT_TRUE(m.GetChars(0, 1, "en").empty());
    EXPECT_TRUE(m.GetChars(-3, 1, "en").empty());
    // The missing tables are expected here, so their log messages are swallowed to keep the test
    // output quiet.
    engine::Log::SetSink([](const std::string&) {});
    for (CharMode each : {CharMode::Easy, CharMode::Middle, CharMode::Hard}) {
        mode = each;
        EXPECT_TRUE(m.GetChars(5, 1, "xx").empty());  // no tables: no letters, no crash
    }
    engine::Log::SetSink(nullptr);
    // No mode has the number 7; the cast stands for a corrupt value reaching the messenger.
    mode = static_cast<CharMode>(7);
    // A plain try block is used because the text of the exception matters too: it has to name
    // currentMode. An exception of another type would leave the test body and fail it.
    try {
        m.GetChars(3, 1, "en");
        FAIL() << "an unknown mode must be refused";
    } catch (const std::out_of_range& e) {
        EXPECT_NE(std::string(e.what()).find("currentMode"), std::string::npos);
    }
}

TEST(TrashCharsController, ModeDefaultsToHardAndTakesOnlyKnownRemoteValues) {
    TrashCharsController controller;
    EXPECT_EQ(controller.CurrentMode(), CharMode::Hard);
    engine::Log::SetSink([](const std::string&) {});
    EXPECT_TRUE(controller.SetCurrentModeFromValue(0));
    EXPECT_EQ(controller.CurrentMode(), CharMode::Easy);
    // A refused number returns false and changes nothing, which is why the mode is still Easy
    // after both attempts.
    EXPECT_FALSE(controller.SetCurrentModeFromValue(3));
    EXPECT_FALSE(controller.SetCurrentModeFromValue(-1));
    engine::Log::SetSink(nullptr);
    EXPECT_EQ(controller.CurrentMode(), CharMode::Easy);
    // The getter follows the controller's mode at every call.
    const int32_t seed = StringHash::LevelSeed("food", 7);
    controller.SetCurrentMode(CharMode::Middle);
    // These are the letters of the "food" level 7 row above, now reached through the controller,
    // whose mode changed after it was built.
    EXPECT_EQ(Utf8Text::Encode(controller.CurrentCharGetter().GetChars(9, seed, "de")), "QCDVTVÄBZ");
    EXPECT_EQ(TrashCharsController::ParseMode("Middle"), CharMode::Middle);
    // An unknown name gives an empty optional instead of falling back to some mode.
    EXPECT_FALSE(TrashCharsController::ParseMode("medium").has_value());
}

TEST(CollectionExtension, ShuffleSwapsEachIndexWithADrawnOne) {
    SubtractiveRandom random(5);
    std::vector<int> list(10);
    std::iota(list.begin(), list.end(), 0);
    // The exact permutation for seed 5 fixes both the number of draws and their order; a different
    // but equally fair shuffle would fail here and would rearrange existing levels.
    CollectionExtension::Shuffle(list, random);
    EXPECT_EQ(list, (std::vector<int>{3, 7, 1, 6, 4, 8, 2, 5, 9, 0}));
    auto ms = CollectionExtension::ClockMilliseconds();
    // The value depends on the clock, so only its range can be checked: the milliseconds within a
    // second, 0 to 999.
    EXPECT_GE(ms, 0);
    EXPECT_LE(ms, 999);
}

TEST(Utf8Text, UpperCaseCoversTheSevenLanguages) {
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"ёжик в тумане", "ЁЖИК В ТУМАНЕ"}, {"straße", "STRAßE"}, {"über-öl äpfel", "ÜBER-ÖL ÄPFEL"},
        {"çà é è ê ë î ï ô ù û œ ÿ", "ÇÀ É È Ê Ë Î Ï Ô Ù Û Œ Ÿ"}, {"ãõ áíóú ñ", "ÃÕ ÁÍÓÚ Ñ"},
        {"città", "CITTÀ"}, {"ABC-12", "ABC-12"},
    };
    // ß has to stay as it is: turning it into SS would lengthen the word, and ß is a letter of the
    // German alphabet above.
    for (const auto& c : cases) EXPECT_EQ(Utf8Text::Encode(Utf8Text::ToUpper(std::string_view(c.in))), c.out) << c.in;
    EXPECT_TRUE(Utf8Text::IsLetter(U'Ё'));
    EXPECT_TRUE(Utf8Text::IsLetter(U'ß'));
    EXPECT_TRUE(Utf8Text::IsLetter(U'Œ'));
    // The sign × is the trap in this list: in Unicode it lies among the accented capitals, between
    // Ö and Ø, so a simple range check would take it for a letter.
    for (char32_t c : {U' ', U'-', U'1', U'\'', U'.', U'×'}) EXPECT_FALSE(Utf8Text::IsLetter(c)) << static_cast<int>(c);
    // Broken UTF-8 never swallows the rest of the word.
    EXPECT_EQ(Utf8Text::Decode("a\xC3"), (std::u32string{U'a', U'\uFFFD'}));
    // E0 80 80 is an overlong form, which UTF-8 forbids. Each of its three bytes becomes its own
    // U+FFFD and decoding picks up again at z.
    EXPECT_EQ(Utf8Text::Decode("\xE0\x80\x80z"), (std::u32string{U'\uFFFD', U'\uFFFD', U'\uFFFD', U'z'}));
}
