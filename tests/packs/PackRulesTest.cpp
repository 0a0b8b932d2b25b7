// The pack rules as the game unpacks and `glimmo-dev pack validate` checks: one small archive
// per rule, each refused by both with the same reason, and nothing left behind by the game.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/Files.h"
#include "engine/ImageCodec.h"
#include "engine/ZipWriter.h"
#include "packs/DataFolder.h"
#include "packs/PackManager.h"
#include "packs/PackRules.h"
#include "support/RunCommand.h"
#include "packs/PackTestSupport.h"

using engine::Files;

namespace {

using Entries = std::vector<std::pair<std::string, std::string>>;

// Takes the entries as they are, including unsafe names and missing files, so a case can break
// exactly the rule it is about.
std::string Zip(const Entries& entries) {
    engine::ZipWriter zip;
    for (const auto& [name, bytes] : entries) zip.Add(name, bytes);
    return zip.Finish();
}

// A levels file of the given levels: {name_card, word object}.
std::string Levels(const std::vector<std::pair<std::string, engine::Json>>& levels) {
    // Built as JSON and not by joining strings, so names with quotes or Cyrillic letters are
    // escaped properly and the case fails for the rule it tests.
    engine::Json json = {{"levels", engine::Json::array()}};
    for (const auto& [name, word] : levels) json["levels"].push_back({{"name_card", name}, {"word", word}});
    return engine::DumpJson(json);
}

// By default the language is erased from the word object. With keep set it stays and gets the
// replacement, which may be empty, so "no word" and "a word without letters" can be told apart.
engine::Json WordsWithout(const std::string& language, const std::string& replacement = {}, bool keep = false) {
    engine::Json word = pack_test::Words("cat");
    if (keep) word[language] = replacement;
    else word.erase(language);
    return word;
}

// An archive whose only entry besides the levels file is marked as a Unix symbolic link.
std::string WithLink() {
    // The picture goes in first, so the first central-directory record is the one to mark. The
    // levels file names that same picture, so nothing but the link is wrong.
    engine::ZipWriter zip;
    zip.Add("cat.jpg", "/etc/passwd", false);
    zip.Add("levels.json", pack_test::LevelsJson({"cat"}));
    std::string bytes = zip.Finish();
    const size_t at = bytes.find("PK\x01\x02");
    bytes[at + 5] = 3; // made by Unix
    const uint32_t mode = 0120777u << 16;
    // Little-endian external attributes: the mode sits in the upper half, and the bytes become 00
    // 00 FF A1.
    for (int i = 0; i < 4; ++i) bytes[at + 38 + i] = static_cast<char>((mode >> (8 * i)) & 0xff);
    return bytes;
}

// A PNG header claiming a size, with a valid IHDR but no image data.
std::string HugePngHeader(uint32_t side) {
    // Starts from a real PNG of one pixel, so everything except the size and its checksum is as
    // the encoder wrote it.
    engine::ImageRgba small{1, 1, std::vector<uint8_t>(4, 255)};
    std::string png = engine::EncodePng(small);
    for (int i = 0; i < 4; ++i) {
        // The width follows 8 signature bytes, 4 of length and 4 of chunk type, so it starts at 16
        // and the height at 20. PNG numbers are big-endian: 20000 is 0x4E20 and becomes 00 00 4E
        // 20.
        png[16 + i] = static_cast<char>((side >> (24 - 8 * i)) & 0xff);
        png[20 + i] = static_cast<char>((side >> (24 - 8 * i)) & 0xff);
    }
    // IHDR's CRC over type and data.
    uint32_t crc = 0xffffffffu;
    // Bytes 12 to 28 are the chunk type (4) and its data (13); the length field before them is not
    // part of the checksum.
    for (int i = 12; i < 29; ++i) {
        crc ^= static_cast<unsigned char>(png[i]);
        // One bit at a time: 0u - (crc & 1) is all ones when the lowest bit is set and zero
        // otherwise, so the polynomial is mixed in without a branch.
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1)));
    }
    crc ^= 0xffffffffu;
    // Stored right behind the data, at 29 to 32. With the old checksum the header would count as
    // damaged, and the refusal could have a reason other than the size.
    for (int i = 0; i < 4; ++i) png[29 + i] = static_cast<char>((crc >> (24 - 8 * i)) & 0xff);
    return png;
}

// Gives the same bytes to the game's unpacking and to the validator program. A test can then
// demand the same verdict and the same reason from both, so a rule changed on one side shows up
// here.
class PackRulesTest : public pack_test::PackFixture {
protected:
    // Unpacks bytes as pack id through the game's path; the error when refused, "" when taken.
    std::string GameUnpack(const std::string& id, const std::string& bytes, PackUnpackResult* result = nullptr) {
        Files::MakeDirs(Dir.Path("cache"));
        const std::string zip = Dir.Path("cache/" + id + ".zip");
        EXPECT_TRUE(Files::WriteFileAtomic(zip, bytes));
        std::string error;
        // The options stay at their defaults. The kind of refusal goes to result if the caller
        // asked for it, and the text comes back as the return value.
        const PackUnpackResult r = PackManager::UnzipAndCleanup(zip, id, {}, &error);
        if (result) *result = r;
        EXPECT_FALSE(Files::Exists(zip)) << "the archive is deleted either way";
        return r == PackUnpackResult::Ok ? "" : error;
    }
    int Validate(const std::string& id, const std::string& bytes, std::string* out) {
        // A file of its own outside the cache folder, because GameUnpack deletes the one it was
        // given.
        const std::string path = Dir.Path(id + ".zip");
        EXPECT_TRUE(Files::WriteFileAtomic(path, bytes));
        // The paths are quoted for spaces, and 2>&1 adds the error output to out, so a reason is
        // found whichever stream it went to. The tests take a return value of 0 as passed and 1 as
        // refused.
        return glimmo_test::RunCommand(std::string("\"") + GLIMMO_DEV_BINARY + "\" pack validate \"" + path + "\" 2>&1", out);
    }
};

TEST_F(PackRulesTest, EachRuleRefusesItsArchiveInTheGameAndInTheValidator) {
    const std::string picture = pack_test::TinyPicture();
    const std::string oneLevel = pack_test::LevelsJson({"cat"});
    Entries tooManyEntries{{"levels.json", oneLevel}, {"cat.jpg", picture}};
    // With the two entries above this makes 1002, just over the limit of 1000.
    for (int i = 0; i < 1000; ++i) tooManyEntries.push_back({"x" + std::to_string(i) + ".txt", ""});
    std::string level102 = R"({"levels":[)";
    // One level more than the 101 allowed. The comma goes in front of every level but the first,
    // which keeps the text valid JSON, so the count is what gets it refused.
    for (int i = 0; i < 102; ++i) level102 += std::string(i ? "," : "") + R"({"name_card":"cat","word":)" + engine::DumpJson(pack_test::Words("cat")) + "}";
    level102 += "]}";
    // The archive that once took 676 MB to check: 300,000 levels naming one picture.
    std::string level300k = R"({"levels":[)";
    // About 30 bytes a level make roughly 9 million bytes, far beyond the limit of 262144 for the
    // file.
    for (int i = 0; i < 300000; ++i) level300k += i ? R"(,{"name_card":"cat","word":{}})" : R"({"name_card":"cat","word":{}})";
    level300k += "]}";

    struct Case {
        const char* Why;
        std::string Bytes;
        std::string Reason; // in the game's error and on a line of the validator
    };
    // Reasons are parts of the full message and carry the numbers of the case: a side of 20000
    // against 4096, or a name of 65 letters against 64. Levels are counted from 0, so the first
    // one is "level 0". When a rule's wording or limit changes, its row has to change too.
    const std::vector<Case> cases = {
        {"more levels than a pack holds", Zip({{"levels.json", level102}, {"cat.jpg", picture}}),
         "levels.json lists 102 levels; a pack holds at most 101"},
        {"a huge level list is refused by its size, before it is parsed",
         Zip({{"levels.json", level300k}, {"cat.jpg", picture}}), "more than 262144"},
        {"an empty word", Zip({{"levels.json", Levels({{"cat", WordsWithout("de", "", true)}})}, {"cat.jpg", picture}}),
         "level 0: 'de' word \"\" has no letters"},
        {"a word of blanks", Zip({{"levels.json", Levels({{"cat", WordsWithout("fr", " - ", true)}})}, {"cat.jpg", picture}}),
         "level 0: 'fr' word \" - \" has no letters"},
        {"a missing language", Zip({{"levels.json", Levels({{"cat", WordsWithout("it")}})}, {"cat.jpg", picture}}),
         "level 0: no 'it' word"},
        {"no word object", Zip({{"levels.json", R"({"levels":[{"name_card":"cat"}]})"}, {"cat.jpg", picture}}),
         "level 0: no \"word\" object"},
        {"a missing picture", Zip({{"levels.json", oneLevel}}), "level 0: picture cat.jpg is missing"},
        {"an empty picture", Zip({{"levels.json", oneLevel}, {"cat.jpg", ""}}), "level 0: picture cat.jpg is empty"},
        {"a picture that is no picture", Zip({{"levels.json", oneLevel}, {"cat.jpg", "grey"}}),
         "picture cat.jpg is not a JPEG or PNG picture"},
        {"a picture too large to decode", Zip({{"levels.json", oneLevel}, {"cat.jpg", HugePngHeader(20000)}}),
         "picture cat.jpg is 20000x20000, larger than 4096 a side"},
        {"a truncated picture", Zip({{"levels.json", oneLevel}, {"cat.jpg", picture.substr(0, picture.size() - 20)}}),
         "picture cat.jpg does not decode"},
        {"a Cyrillic picture name", Zip({{"levels.json", Levels({{"кот", pack_test::Words("cat")}})}, {"кот.jpg", picture}}),
         "level 0: name_card \"кот\" is not a plain name"},
        {"a picture name with a dot", Zip({{"levels.json", Levels({{"cat.", pack_test::Words("cat")}})}, {"cat..jpg", picture}}),
         "level 0: name_card \"cat.\" is not a plain name"},
        {"a picture name too long", Zip({{"levels.json", Levels({{std::string(65, 'a'), pack_test::Words("cat")}})}}),
         "is not a plain name (1 to 64"},
        {"a symbolic link", WithLink(), "entry \"cat.jpg\" is a symbolic link"},
        {"more than 1000 entries", Zip(tooManyEntries), "the archive holds 1002 entries, more than 1000"},
        {"an entry name too long for a file system",
         Zip({{"levels.json", oneLevel}, {"cat.jpg", picture}, {std::string(300, 'n') + ".txt", "x"}}), "is too long"},
        {"an unsafe entry name", Zip({{"levels.json", oneLevel}, {"cat.jpg", picture}, {"../evil.txt", "x"}}),
         "entry name \"../evil.txt\" is unsafe"},
        {"no levels file", Zip({{"cat.jpg", picture}}), "no levels.json at the top of the pack"},
        {"a levels file that is not JSON", Zip({{"levels.json", "{oops"}}), "levels.json does not read as a levels file"},
        {"no levels", Zip({{"levels.json", R"({"levels":[]})"}}), "levels.json lists no levels"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Why);
        const std::string id = "rule" + std::to_string(++n);
        // Starts as Ok, so the check below fails if the call does not fill it in.
        PackUnpackResult result = PackUnpackResult::Ok;
        const std::string error = GameUnpack(id, c.Bytes, &result);
        EXPECT_EQ(result, PackUnpackResult::BadArchive) << error;
        EXPECT_NE(error.find(c.Reason), std::string::npos) << error;
        // Neither the pack folder nor the temporary one may remain, whichever rule refused the
        // archive.
        EXPECT_FALSE(Files::Exists(DataFolder::PackPath(id)));
        EXPECT_FALSE(Files::Exists(DataFolder::UnpackTempPath(id)));
        std::string out;
        // The output is printed on a mismatch, as it is the one clue to why the validator
        // disagreed.
        EXPECT_EQ(Validate(id, c.Bytes, &out), 1) << out;
        EXPECT_NE(out.find(c.Reason), std::string::npos) << out;
    }
}

// The counterpart to the table of refusals: rules made too strict would show here, where the
// unpacking, the installed folder and the validator must all accept the same pack.
TEST_F(PackRulesTest, ASoundPackPassesBothAndItsInstalledFolderToo) {
    const std::string bytes = pack_test::PackArchive({"cat", "dog", "owl"});
    EXPECT_EQ(GameUnpack("pets", bytes), "");
    EXPECT_TRUE(PackRules::CheckInstalled("pets").Ok());
    std::string out;
    EXPECT_EQ(Validate("pets", bytes, &out), 0) << out;
    EXPECT_NE(out.find("ok, 3 levels"), std::string::npos) << out;

    // Damage after the install is seen by the check before a Play, without decoding.
    ASSERT_TRUE(Files::WriteFileAtomic(Dir.Path("data/pets/levels.json"), "{\"levels\":[{]"));
    // The pictures are still intact, so it is the broken levels file that makes the check fail.
    EXPECT_FALSE(PackRules::CheckInstalled("pets").Ok());
    Files::RemoveAll(Dir.Path("data/pets/levels.json"));
    // The installed folder gives the same words for a missing levels file as an archive does.
    EXPECT_EQ(PackRules::CheckInstalled("pets").First(), "no levels.json at the top of the pack");
}

TEST(ReadImageSizeTest, ReadsPngAndJpegHeadersWithoutDecoding) {
    // Different sides, 3 and 5, so swapped width and height would be noticed. At 4 bytes a pixel
    // that makes the 60 bytes.
    engine::ImageRgba image{3, 5, std::vector<uint8_t>(60, 9)};
    EXPECT_EQ(engine::ReadImageSize(engine::EncodePng(image)), std::make_pair(3, 5));
    // A JPEG's frame header after an application segment: 640 wide, 480 high.
    const std::string jpeg("\xFF\xD8\xFF\xE0\x00\x04\x00\x00\xFF\xC0\x00\x0B\x08\x01\xE0\x02\x80\x01\x01\x11\x00", 21);
    // The frame header stores the height first: 01 E0 is 480 and 02 80 is 640, so the reader has
    // to swap them. The explicit length of 21 is needed because the literal contains zero bytes,
    // which would otherwise end the string.
    EXPECT_EQ(engine::ReadImageSize(jpeg), std::make_pair(640, 480));
    // Twelve bytes end just after the length of the frame header, before the size, so there must
    // be no result and no read past the end.
    EXPECT_EQ(engine::ReadImageSize(jpeg.substr(0, 12)), std::nullopt);
    EXPECT_EQ(engine::ReadImageSize("grey"), std::nullopt);
    // A shipped picture reads as its decoder sees it.
    const auto shipped = engine::ZipArchive::OpenFile(std::string(GLIMMO_CONTENT_DIR) + "/animals");
    // If the archive can't be opened the comparison is skipped, so the checks above still count
    // without the content folder.
    if (shipped) {
        auto bytes = shipped->ReadEntry("donkey.jpg");
        ASSERT_TRUE(bytes);
        auto decoded = engine::DecodeImage(*bytes);
        ASSERT_TRUE(decoded);
        // The header reader and the full decoder must agree, since the size limit is judged by the
        // first and the picture is shown by the second.
        EXPECT_EQ(engine::ReadImageSize(*bytes), std::make_pair(decoded->Width, decoded->Height));
    }
}

} // namespace
