// Loads everything the game ships in content/ and the content server serves from server/
// through the engine and the game's own readers: every pack (validated by glimmo-dev with the
// answer rules, unpacked, every level in every language, every picture decoded), the
// catalogues with their archive checksums and the configuration texts, the art, icons,
// sounds and fonts.
#include "ContentPacks.h"
#include "engine/Files.h"
#include "engine/ImageCodec.h"
#include "engine/Json.h"
#include "engine/Log.h"
#include "engine/Sha256.h"
#include "engine/TempDir.h"
#include "engine/ZipArchive.h"
#include "model/LoadLevelsJson.h"
#include "model/Utf8Text.h"
#include "packs/CatalogueVersion.h"
#include "support/RunCommand.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

using engine::Files;

namespace {

const std::string Content = GLIMMO_CONTENT_DIR;
// The order counts: the k-th answer stored for a picture belongs to the k-th language here, and
// the comparison between packs relies on that.
const std::vector<std::string> Languages = {"ru", "en", "pt", "de", "es", "fr", "it"};
// These names are parts of file names (art/cover_Clicks.png, art/front_Clicks.png) and the keys of
// "modeSounds", so spelling and case must match both. The modes configuration uses other keys.
const std::vector<std::string> Modes = {"Clicks", "LimitedErasure", "Vacuum", "Cars", "Grid", "Cleaner", "Puzzle", "Puck"};
// In pixels. The puzzle map must have this size too, and the dirt pattern at least this height.
constexpr int CoverSize = 512;

std::string ContentPath(const std::string& name) { return Files::JoinPath(Content, name); }

// Runs a command and returns its exit code, with its output (both streams) in *out.
int RunCommand(const std::string& command, std::string* out) { return glimmo_test::RunCommand(command + " 2>&1", out); }

// A file that is missing and a text that does not parse both come back empty, so callers assert on
// the result before they use it.
std::optional<engine::Json> LoadJson(const std::string& name) {
    auto text = Files::ReadFile(ContentPath(name));
    if (!text) return std::nullopt;
    return engine::ParseJson(*text);
}

// A failed load is recorded as a test failure here and an empty image is returned, so the caller
// goes on. That is why some tests call it and drop the result: the call is itself the check that
// the picture decodes.
engine::ImageRgba LoadImage(const std::string& path) {
    std::string error;
    auto image = engine::LoadImageFile(path, &error);
    EXPECT_TRUE(image) << path << ": " << error;
    return image ? *image : engine::ImageRgba{};
}

// Pixels are four bytes each with alpha last, so the walk starts at byte 3 and steps by 4.
bool FullyOpaque(const engine::ImageRgba& image) {
    for (size_t i = 3; i < image.Pixels.size(); i += 4)
        if (image.Pixels[i] != 255) return false;
    // An image without pixels does not count as opaque, so a picture that failed to load cannot
    // pass.
    return !image.Pixels.empty();
}

// One pixel below full alpha is enough. An empty image gives false, so a sprite that failed to
// load fails its check as well.
bool HasTransparency(const engine::ImageRgba& image) {
    for (size_t i = 3; i < image.Pixels.size(); i += 4)
        if (image.Pixels[i] < 255) return true;
    return false;
}

// All packs go into a single run of the tool, with each path quoted, so one bad pack fails the
// test and the printed output has to tell which one it is.
TEST(ShippedContentTest, EveryPackPassesTheValidatorWithTheAnswerRules) {
    std::string command = std::string("\"") + GLIMMO_DEV_BINARY + "\" pack validate --answers";
    for (const auto& pack : content_test::AllContentPacks()) command += " \"" + pack.Path + "\"";
    std::string out;
    EXPECT_EQ(RunCommand(command, &out), 0) << out;
}

// Every pack unpacks and plays every level in every language with a picture of its own:
// server packs of 60 to 101 levels (so the stage milestones at 49, 74 and 100 are within
// reach), event packs of exactly 101 (a mixed week takes levels 0 to 100 of each), and no
// picture in two packs, the tutorial's included (an event pack would give a paid pack's
// levels away, and a player would meet the same picture twice), nor the same thing told
// twice: two pictures of different packs whose answers are alike in five languages or more
// (fewer is a homonym, the animal and the computer mouse).
TEST(ShippedContentTest, EveryPackUnpacksAndEveryLevelPlaysInEveryLanguage) {
    // Besides giving the lowest level counts, this map tells the built-in packs from the served
    // ones: a pack that is neither an event nor listed here is counted as a server pack.
    const std::map<std::string, int> minimum = {{"tutorialPack", 5}, {"animals", 50}, {"food", 50}};
    const auto packs = content_test::AllContentPacks();
    size_t serverPacks = 0;
    size_t eventPacks = 0;
    // Maps a picture's name to the first pack it was seen in, so that a repeat can name that pack.
    std::map<std::string, std::string> packOfPicture;
    // Every picture's answers, upper-cased, in the order of Languages.
    std::vector<std::pair<std::string, std::vector<std::u32string>>> answersOfPicture;
    for (const auto& pack : packs) {
        const std::string& id = pack.Id;
        SCOPED_TRACE(id);
        glimmo_test::TempDir data;
        std::string error;
        auto zip = engine::ZipArchive::OpenFile(pack.Path, &error);
        ASSERT_TRUE(zip) << error;
        ASSERT_TRUE(zip->ExtractAll(Files::JoinPath(data.Path(), id), &error)) << error;

        // The pack is found by its id below the data directory, which is a global setting. It
        // points at the unpacked copy just while the levels are read, and is reset before the
        // first ASSERT so that an early return cannot leave it set for later tests.
        Files::SetDataDir(data.Path());
        std::string language;
        // The reader asks this callback for the language and the lambda holds a reference, so
        // assigning to the variable before LoadLevel switches the language without reading the
        // pack again.
        LoadLevelsJson levels(id, [&] { return language; });
        Files::SetDataDir("");
        ASSERT_TRUE(levels.IsLoaded()) << levels.Error();
        if (pack.Event) {
            ++eventPacks;
            EXPECT_EQ(levels.Count(), 101);
        } else if (!minimum.count(id)) {
            ++serverPacks;
            EXPECT_GE(levels.Count(), 60);
        }
        // Event packs and server packs fall under the default of 60, while the tutorial may have
        // as few as 5 levels. The upper limit below holds for all kinds of pack.
        EXPECT_GE(levels.Count(), minimum.count(id) ? minimum.at(id) : 60);
        EXPECT_LE(levels.Count(), 101);

        // A level that comes back with a word does not prove that the word is in the language
        // asked for, because a fallback gives one too. The lines logged during loading reveal it.
        std::vector<std::string> lines;
        engine::Log::SetSink([&](const std::string& l) { lines.push_back(l); });
        std::set<std::string> pictures;
        for (int i = 0; i < levels.Count(); ++i) {
            std::vector<std::u32string> answers;
            std::string name;
            for (const auto& code : Languages) {
                language = code;
                auto level = levels.LoadLevel(i);
                ASSERT_TRUE(level) << i << " " << code;
                EXPECT_FALSE(level->Word().empty());
                name = level->NameCard();
                // The name is inserted once for each language, but a set keeps one copy. Its size
                // therefore equals the number of levels just when each level has one name in all
                // languages and shares it with no other level.
                pictures.insert(name);
                // Upper-casing makes the later comparison ignore case, so "Katze" and "katze"
                // count as the same answer.
                answers.push_back(Utf8Text::ToUpper(level->Word()));
            }
            // The pack id in front of the slash is cut off again below to tell whether two
            // pictures come from the same pack.
            answersOfPicture.emplace_back(id + "/" + name, std::move(answers));
        }
        engine::Log::SetSink(nullptr);
        // The text after << is evaluated on failure alone, so front() is not called on an empty
        // vector.
        EXPECT_TRUE(lines.empty()) << lines.front(); // no level fell back to another language
        EXPECT_EQ(static_cast<int>(pictures.size()), levels.Count()) << "a picture is used twice";
        for (const auto& name : pictures) {
            // emplace leaves an existing entry as it is, so on a repeat the iterator leads to the
            // pack that had the picture first.
            const auto [it, fresh] = packOfPicture.emplace(name, id);
            EXPECT_TRUE(fresh) << "picture " << name << " is also in " << it->second;
        }
        for (const auto& name : pictures) {
            auto image = LoadImage(Files::JoinPath(Files::JoinPath(data.Path(), id), name + ".jpg"));
            EXPECT_EQ(image.Width, 1024) << name;
            EXPECT_EQ(image.Height, 1024) << name;
        }
    }
    for (size_t a = 0; a < answersOfPicture.size(); ++a) {
        // Starting at a + 1 takes each pair once and leaves out a picture paired with itself. The
        // work grows with the square of the picture count: 1300 pictures make 844,350 pairs.
        for (size_t b = a + 1; b < answersOfPicture.size(); ++b) {
            const auto& [nameA, wordsA] = answersOfPicture[a];
            const auto& [nameB, wordsB] = answersOfPicture[b];
            // Pairs within one pack are skipped here, as the validator run with --answers already
            // reports repeated answers inside a pack.
            if (nameA.substr(0, nameA.find('/')) == nameB.substr(0, nameB.find('/'))) continue;
            size_t alike = 0;
            // Compares language by language, adding 1 for each match. "GATO" as the Spanish answer
            // of one picture and the Portuguese answer of another does not count. Both lists have
            // one entry per language, so k is in range for both.
            for (size_t k = 0; k < wordsA.size(); ++k) alike += wordsA[k] == wordsB[k];
            EXPECT_LT(alike, 5u) << nameA << " and " << nameB << " are the same thing told twice";
        }
    }
    // These lower limits keep the test from passing on empty or half-filled folders, where the
    // loops above would have little or nothing to check.
    EXPECT_GE(serverPacks, 12u) << "packs on the content server besides the built-in ones";
    EXPECT_GE(eventPacks, 4u) << "weekly event packs";
    EXPECT_GE(packOfPicture.size(), 1300u) << "distinct pictures in the whole game";
}

// The server's catalogue lists archives that are there, each with its own checksum, the
// built-in packs as the very files the game ships; it is newer than the built-in catalogue,
// with no pack version below the built-in one; both event configurations list the same
// served event packs.
TEST(ShippedContentTest, ServerCatalogueListsItsArchivesWithTheirChecksums) {
    const std::string server = content_test::ServerDir();
    // Records a failure and returns an empty value when the file is missing or does not parse,
    // because ASSERT cannot be used in a lambda that returns something.
    auto read = [](const std::string& path) {
        auto text = Files::ReadFile(path);
        EXPECT_TRUE(text) << path;
        auto json = text ? engine::ParseJson(*text) : std::nullopt;
        EXPECT_TRUE(json) << path;
        return json.value_or(engine::Json());
    };
    const engine::Json served = read(Files::JoinPath(server, "config.json"));
    const engine::Json builtIn = read(ContentPath("config"));
    const auto servedVersion = CatalogueVersion::Parse(engine::GetString(served, "version"));
    const auto builtInVersion = CatalogueVersion::Parse(engine::GetString(builtIn, "version"));
    // Both versions must have parsed before they are dereferenced in the next comparison.
    ASSERT_TRUE(servedVersion && builtInVersion);
    EXPECT_GT(*servedVersion, *builtInVersion);

    std::map<std::string, int64_t> builtInVersions;
    for (const auto& pack : *engine::FindMember(builtIn, "packs"))
        builtInVersions[engine::GetString(pack, "id")] = engine::GetInt(pack, "version");
    const engine::Json* packs = engine::FindMember(served, "packs");
    ASSERT_TRUE(packs && packs->is_array());
    for (const auto& pack : *packs) {
        const std::string id = engine::GetString(pack, "id");
        SCOPED_TRACE(id);
        const std::string archive = Files::JoinPath(server, "packs/" + id + ".zip");
        // The count check comes first because operator[] would insert a version of 0 for a pack
        // the built-in catalogue does not list.
        if (builtInVersions.count(id)) {
            EXPECT_GE(engine::GetInt(pack, "version"), builtInVersions[id]);
        }
        // rfind with position 0 looks at the start of the string alone, so this is a prefix test.
        // Such a pack ships with the game, and the served archive must have the same checksum as
        // the file in content/, which is stored under the bare id without ".zip".
        if (engine::GetString(pack, "url_zip").rfind("file/", 0) == 0) {
            EXPECT_EQ(engine::Sha256::FileHex(archive).value_or("missing"), engine::Sha256::FileHex(ContentPath(id)))
                << "a stale copy of a built-in pack";
            continue;
        }
        const std::string url = engine::GetString(pack, "url_zip");
        // Takes what follows the last slash. If there is no slash, npos + 1 wraps to 0 and the
        // whole string is compared.
        EXPECT_EQ(url.substr(url.rfind('/') + 1), id + ".zip");
        // An archive that is not there yields the word "missing", which cannot equal a real
        // checksum, so the failure message shows the cause.
        EXPECT_EQ(engine::GetString(pack, "sha256"), engine::Sha256::FileHex(archive).value_or("missing"));
    }

    const engine::Json events = read(Files::JoinPath(server, "eventConfig.json"));
    // An empty list would let the loop below pass without checking an archive.
    ASSERT_TRUE(events.is_array() && !events.empty());
    // The parsed values are compared, so spacing may differ between the two files, but the events
    // must be the same and in the same order.
    EXPECT_EQ(events, read(ContentPath("eventConfig.json")));
    for (const auto& e : events)
        EXPECT_TRUE(Files::Exists(Files::JoinPath(server, "events/" + engine::GetString(e, "name") + ".zip")))
            << engine::GetString(e, "name");
}

TEST(ShippedContentTest, CataloguesListPacksThatExist) {
    for (const std::string name : {"config", "configTutorial", "weeklyConfigTemp.json"}) {
        SCOPED_TRACE(name);
        auto json = LoadJson(name);
        ASSERT_TRUE(json);
        const std::string version = engine::GetString(*json, "version");
        // One to three dots stand for two to four numbers: "1.2.3" has two dots and passes, while
        // "7" has none and fails, as does an empty version.
        int dots = 0;
        for (char c : version) {
            if (c == '.') ++dots;
            else EXPECT_TRUE(c >= '0' && c <= '9') << version;
        }
        EXPECT_TRUE(dots >= 1 && dots <= 3) << version;
        const engine::Json* packs = engine::FindMember(*json, "packs");
        ASSERT_TRUE(packs && packs->is_array() && !packs->empty());
        for (const auto& pack : *packs) {
            const std::string id = engine::GetString(pack, "id");
            SCOPED_TRACE(id);
            // The id is used as a file name in content/ and on the server, so it must not contain
            // a path.
            EXPECT_TRUE(Files::IsPlainFileName(id));
            // The default of -1 makes a pack without a type fail the range check instead of
            // passing as type 0.
            const int type = static_cast<int>(engine::GetInt(pack, "type", -1));
            EXPECT_TRUE(type >= 0 && type <= 4);
            for (const char* text : {"title", "description"})
                for (const auto& code : Languages)
                    EXPECT_FALSE(engine::GetString(*engine::FindMember(pack, text), code).empty()) << text << " " << code;
            const std::string zip = engine::GetString(pack, "url_zip");
            if (zip.rfind("file/", 0) == 0) {
                EXPECT_TRUE(Files::Exists(ContentPath(id))) << zip;
            }
            for (const char* key : {"url_icon", "url_promo"}) {
                const std::string icon = engine::GetString(pack, key);
                // A value without "http" is the name of a picture shipped in Icons/, without its
                // extension, and must decode. Web addresses are not fetched.
                if (icon.find("http") == std::string::npos) {
                    LoadImage(ContentPath("Icons/" + icon + ".png"));
                }
            }
        }
    }
}

TEST(ShippedContentTest, ConfigurationTextsHoldWhatTheirReadersNeed) {
    auto modes = LoadJson("modesConfig.json");
    ASSERT_TRUE(modes);
    // Lists the settings that must be present and above zero for each mode. The sets differ on
    // purpose of the mode: "limit" needs a max_count and has no level_reward here, while "cars"
    // and "puzzle" need no radius.
    const std::map<std::string, std::vector<std::string>> properties = {
        {"basic", {"hint_count", "hint_cost", "radius", "level_reward"}},
        {"limit", {"max_count", "hint_count", "radius", "hint_cost"}},
        {"cleaner", {"hint_count", "hint_cost", "radius", "line_length", "level_reward"}},
        {"wiper", {"hint_count", "hint_cost", "start_scale", "transparency_step", "max_clicks", "level_reward"}},
        {"cars", {"hint_count", "hint_cost", "level_reward"}},
        {"net", {"hint_count", "hint_cost", "max_clicks", "level_reward"}},
        {"puzzle", {"hint_count", "hint_cost", "level_reward"}},
        {"puck", {"hint_count", "hint_cost", "radius", "line_length", "level_reward"}},
    };
    for (const auto& [mode, keys] : properties) {
        const engine::Json* settings = engine::FindMember(*modes, mode);
        ASSERT_TRUE(settings) << mode;
        // A missing key reads as -1, so it fails in the same way as a zero or negative value.
        for (const auto& key : keys) EXPECT_GT(engine::GetDouble(*settings, key, -1), 0) << mode << "." << key;
    }

    auto events = LoadJson("eventConfig.json");
    ASSERT_TRUE(events && events->is_array() && events->size() >= 4);
    for (const auto& e : *events) {
        EXPECT_TRUE(Files::IsPlainFileName(engine::GetString(e, "name")));
        // Looks for "http" anywhere in the address, so both http and https pass.
        EXPECT_NE(engine::GetString(e, "url").find("http"), std::string::npos);
        EXPECT_GT(engine::GetInt(e, "version"), 0);
    }

    auto rewards = LoadJson("stageRewards.json");
    ASSERT_TRUE(rewards && rewards->is_array() && !rewards->empty());
    std::set<int64_t> eventMilestones;
    for (const auto& r : *rewards) {
        // Gathers the first four entries that pay an event reward. A level that comes up twice
        // among them fails the insert, and fewer than four such entries fail the size check after
        // the loop.
        if (engine::GetInt(r, "event_reward") > 0 && eventMilestones.size() < 4) {
            EXPECT_TRUE(eventMilestones.insert(engine::GetInt(r, "level", -1)).second);
        }
        // Levels count from 0, so 0 to 100 covers a full pack of 101. An entry without a level
        // reads as -1 and fails.
        EXPECT_GE(engine::GetInt(r, "level", -1), 0);
        EXPECT_LE(engine::GetInt(r, "level", -1), 100);
    }
    EXPECT_EQ(eventMilestones.size(), 4u);
}

// Checks two pictures for each of the eight modes, sixteen in all.
TEST(ShippedContentTest, CoversAreOpaqueSquaresOfOneSize) {
    for (const auto& mode : Modes) {
        for (const std::string kind : {"cover_", "front_"}) {
            auto image = LoadImage(ContentPath("art/" + kind + mode + ".png"));
            EXPECT_EQ(image.Width, CoverSize) << kind << mode;
            EXPECT_EQ(image.Height, CoverSize) << kind << mode;
            EXPECT_TRUE(FullyOpaque(image)) << kind << mode;
        }
    }
}

// A piece is the set of pixels that share one alpha value, and the test fills each connected area
// in turn. If each value forms a single area, two pieces that touch must differ in alpha, since
// equal values would have merged them.
TEST(ShippedContentTest, PuzzlePiecesAreConnectedRegionsWithDistinctNeighbours) {
    auto map = LoadImage(ContentPath("art/puzzle_pieces.png"));
    // The size must be right before the pixels are read: a picture that failed to load has none,
    // and the fill would index past the end.
    ASSERT_EQ(map.Width, CoverSize);
    ASSERT_EQ(map.Height, CoverSize);
    const int w = map.Width, h = map.Height;
    // The index is (y * w + x) * 4 + 3, so with a width of 512 the pixel at x = 1, y = 2 has its
    // alpha at byte 4103.
    auto alpha = [&](int x, int y) { return map.Pixels[(static_cast<size_t>(y) * w + x) * 4 + 3]; };
    // Count 4-connected regions of equal alpha; every alpha value must form exactly one.
    std::vector<int> region(static_cast<size_t>(w) * h, -1);
    std::map<int, int> regionsPerAlpha;
    std::vector<int> stack;
    int regions = 0;
    // Scans the pixels row by row. The first one without a region starts a new area, and the fill
    // below marks the whole area before the scan goes on.
    for (int start = 0; start < w * h; ++start) {
        if (region[start] >= 0) continue;
        const int a = alpha(start % w, start / w);
        ++regionsPerAlpha[a];
        // A pixel is marked when it is pushed, not when it is popped. Otherwise several neighbours
        // could push the same pixel, and size would count it more than once.
        region[start] = regions;
        // An explicit stack takes the place of recursion, which could go as deep as the number of
        // pixels in a large area, up to 262,144.
        stack.assign(1, start);
        int size = 0;
        while (!stack.empty()) {
            const int p = stack.back();
            stack.pop_back();
            ++size;
            const int x = p % w, y = p / w;
            const int nx[4] = {x + 1, x - 1, x, x}, ny[4] = {y, y, y + 1, y - 1};
            for (int k = 0; k < 4; ++k) {
                // The bounds are tested on x and y before they become an index. At the right edge
                // of row 0, x + 1 = 512 would otherwise give index 512, the first pixel of row 1,
                // and join areas that do not touch.
                if (nx[k] < 0 || ny[k] < 0 || nx[k] >= w || ny[k] >= h) continue;
                const int q = ny[k] * w + nx[k];
                if (region[q] < 0 && alpha(nx[k], ny[k]) == a) {
                    region[q] = regions;
                    stack.push_back(q);
                }
            }
        }
        // Stray pixels, such as softened edges between pieces, would form tiny areas with alpha
        // values of their own and are caught here.
        EXPECT_GT(size, 1000) << "tiny piece of alpha " << a;
        ++regions;
    }
    // A map of one uniform alpha would pass the other checks as a single area, so a least number
    // of pieces is required.
    EXPECT_GE(regions, 16);
    for (const auto& [a, count] : regionsPerAlpha) EXPECT_EQ(count, 1) << "alpha " << a << " is split or shared";
}

TEST(ShippedContentTest, DirtPatternHasALineForEveryCoverColumn) {
    auto dirt = LoadImage(ContentPath("art/wiper_dirt.png"));
    // The height is tied to the cover size, while the width may be anything above zero.
    EXPECT_GE(dirt.Height, CoverSize);
    EXPECT_GT(dirt.Width, 0);
    int opaque = 0;
    // Each comparison adds 0 or 1, so this counts the pixels with an alpha above 128.
    for (size_t i = 3; i < dirt.Pixels.size(); i += 4) opaque += dirt.Pixels[i] > 128;
    // The byte count divided by 4 is the number of pixels, and by 2 again is half of them: 131,072
    // for a 512 by 512 picture. An image without pixels gives 0 > 0 and fails.
    EXPECT_GT(opaque, static_cast<int>(dirt.Pixels.size() / 4 / 2)); // mostly wipes
}

TEST(ShippedContentTest, SpritesIconsAndCachedPicturesDecode) {
    const std::vector<std::string> sprites = {
        "coin", "marker_on", "marker_off", "car_red", "car_blue", "car_green", "car_yellow", "vacuum",
        "vacuum_brush", "wiper_arm", "wiper_brush", "puck", "puck_arrow", "hand", "ribbon_free",
        "ribbon_new", "ribbon_sale", "ribbon_popular", "app_icon"};
    for (const auto& s : sprites) EXPECT_TRUE(HasTransparency(LoadImage(ContentPath("art/" + s + ".png")))) << s;
    // Loads whatever lies in the folder, so a stray file that is not a picture fails the test.
    for (const auto& icon : Files::ListDir(ContentPath("Icons"))) LoadImage(ContentPath("Icons/" + icon));

    std::string error;
    // LocalCache is a ZIP archive although its name has no extension, and each entry in it must
    // decode as a picture.
    auto cache = engine::ZipArchive::OpenFile(ContentPath("LocalCache"), &error);
    ASSERT_TRUE(cache) << error;
    ASSERT_FALSE(cache->EntryNames().empty());
    for (const auto& name : cache->EntryNames()) {
        auto bytes = cache->ReadEntry(name, &error);
        ASSERT_TRUE(bytes) << name << ": " << error;
        EXPECT_TRUE(engine::DecodeImage(*bytes, &error)) << name << ": " << error;
    }
}

// The bit depth per channel a PNG's header declares, or -1 when the bytes are no PNG.
int PngBitDepth(std::string_view bytes) {
    static constexpr std::string_view Signature = "\x89PNG\r\n\x1a\n";
    // A PNG opens with 8 signature bytes, a 4-byte chunk length and the tag "IHDR" at byte 12.
    // Width and height fill bytes 16 to 23 and the bit depth is byte 24. The header's 13 data
    // bytes end at 29, and the size is tested first so that the later reads stay inside the data.
    if (bytes.size() < 29 || bytes.substr(0, 8) != Signature || bytes.substr(12, 4) != "IHDR") return -1;
    // Without the cast, a byte of 255 would turn into -1 where char is signed and look like the
    // answer for "no PNG".
    return static_cast<unsigned char>(bytes[24]);
}

TEST(ShippedContentTest, EveryPictureIsStoredWithEightBitsPerChannel) {
    // 16 bits per channel would only make the pictures larger and slower to decode (the
    // promo pictures were once five times the size), the screen shows 8.
    size_t checked = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(Content)) {
        if (!entry.is_regular_file()) continue;
        const std::string path = entry.path().string();
        auto bytes = Files::ReadFile(path);
        ASSERT_TRUE(bytes) << path;
        if (entry.path().extension() == ".png") {
            // A file named .png that holds something else gives -1 and fails here, whereas entries
            // inside archives that are not PNGs are passed over.
            EXPECT_EQ(PngBitDepth(*bytes), 8) << path;
            ++checked;
            continue;
        }
        // The PNGs inside the archives (the cached catalogue pictures).
        if (bytes->compare(0, 2, "PK") != 0) continue;
        // Archives are recognised by their first two bytes, as the packs in content/ have no
        // extension.
        std::string error;
        // The bytes are moved into the archive, so they must not be read after this line.
        auto zip = engine::ZipArchive::OpenMemory(std::move(*bytes), &error);
        ASSERT_TRUE(zip) << path << ": " << error;
        for (const auto& name : zip->EntryNames()) {
            auto entryBytes = zip->ReadEntry(name, &error);
            if (!entryBytes || PngBitDepth(*entryBytes) < 0) continue;
            EXPECT_EQ(PngBitDepth(*entryBytes), 8) << path << ": " << name;
            ++checked;
        }
    }
    // Fails the test if the walk found hardly any PNGs, for example because the content directory
    // is wrong.
    EXPECT_GT(checked, 40u);
}

// The WAV data samples of a 16-bit mono file, or empty when it is no such file.
std::vector<int16_t> WavSamples(const std::string& path) {
    auto bytes = Files::ReadFile(path);
    // 44 bytes is the size of the usual WAV header. A missing file, a short one and one without
    // the two marks all give an empty list, which the callers' size checks then reject.
    if (!bytes || bytes->size() < 44 || bytes->compare(0, 4, "RIFF") != 0 || bytes->compare(8, 4, "WAVE") != 0) return {};
    // The search starts after the 12-byte RIFF header and looks for the tag, so chunks that stand
    // before the samples do not shift the result.
    const size_t data = bytes->find("data", 12);
    if (data == std::string::npos || data + 8 > bytes->size()) return {};
    // Samples run from 8 bytes past the tag, after the tag and its length field, to the end of the
    // file. With "data" at byte 36, a file of 2044 bytes gives (2044 - 44) / 2 = 1000 samples. A
    // single odd byte at the end is dropped.
    std::vector<int16_t> samples((bytes->size() - data - 8) / 2);
    std::memcpy(samples.data(), bytes->data() + data + 8, samples.size() * 2);
    return samples;
}

TEST(ShippedContentTest, EverySoundCueHasItsRecordings) {
    auto manifest = LoadJson("sounds/sounds.json");
    ASSERT_TRUE(manifest);
    const std::vector<std::string> cues = {
        "TabChars", "WordCompleted", "WordFail", "Removes", "PopUpIn", "PopUpOut", "PackIn", "GameIn",
        "CoinsStarts", "CoinsFlytoField", "CoinsFlytoBars", "CoinsFinish", "Setting", "SelPack", "SelBuyPack",
        "Play", "Ok", "Continue", "Close", "Buy", "Back", "Check", "SettingLanguage", "charMix", "puckCollision"};
    // The ASSERT leaves just this lambda, so a cue without files is reported and the remaining
    // cues are still checked.
    auto checkFiles = [&](const engine::Json* files, const std::string& cue) {
        ASSERT_TRUE(files && files->is_array() && !files->empty()) << cue;
        for (const auto& f : *files) {
            auto samples = WavSamples(ContentPath("sounds/" + engine::AsString(f)));
            // A recording that is missing or no WAV file has 0 samples, so this one check covers
            // absent, unreadable and very short files.
            EXPECT_GT(samples.size(), 1000u) << cue << " " << engine::AsString(f);
        }
    };
    for (const auto& cue : cues) checkFiles(engine::FindMember(*manifest, cue), cue);
    // These cues need at least two recordings each, where one is enough for the others.
    for (const char* several : {"TabChars", "Removes", "CoinsStarts", "CoinsFlytoField", "CoinsFlytoBars", "CoinsFinish"})
        EXPECT_GE(engine::FindMember(*manifest, several)->size(), 2u) << several;
    const engine::Json* modes = engine::FindMember(*manifest, "modeSounds");
    ASSERT_TRUE(modes);
    for (const auto& mode : Modes) checkFiles(engine::FindMember(*modes, mode), mode);

    // The erasing loop plays on repeat: the step from its last sample back to its first is no
    // larger than the steps inside it, so the seam does not click.
    auto loop = WavSamples(ContentPath("sounds/" + engine::AsString((*engine::FindMember(*modes, "LimitedErasure"))[0])));
    // Asserted before front() and back(), which must not be called on an empty list.
    ASSERT_GT(loop.size(), 1000u);
    int largest = 0;
    // The samples are widened to int before the subtraction, so even the largest step, from -32768
    // to 32767, gives 65535 without overflow.
    for (size_t i = 1; i < loop.size(); ++i) largest = std::max(largest, std::abs(loop[i] - loop[i - 1]));
    EXPECT_LE(std::abs(loop.front() - loop.back()), largest);
}

// The credits are searched for fixed phrases, letter for letter, so rewording or rewrapping one of
// them in credits.txt fails the test even if the meaning stays the same.
TEST(ShippedContentTest, FontAndCreditsShipWithTheirLicences) {
    for (const char* f : {"fonts/Game-Regular.ttf", "fonts/Game-Bold.ttf", "fonts/OFL.txt"})
        EXPECT_TRUE(Files::Exists(ContentPath(f))) << f;
    auto credits = Files::ReadFile(ContentPath("credits.txt"));
    ASSERT_TRUE(credits);
    // The Twemoji and Game-icons.net addresses and licences, and the Unicode licence's notice in full (it must appear
    // with every copy of the CLDR names the answers come from).
    for (const char* name : {"Twemoji", "https://github.com/jdecked/twemoji", "CC-BY 4.0", "https://game-icons.net", "CC BY 3.0", "CLDR", "Comfortaa",
                             "Permission is hereby granted, free of charge", "NONINFRINGEMENT OF THIRD PARTY RIGHTS",
                             "without prior written authorization of the copyright holder"})
        EXPECT_NE(credits->find(name), std::string::npos) << name;
}

} // namespace
