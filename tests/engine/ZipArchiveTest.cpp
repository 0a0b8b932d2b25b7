/*
 * Builds small archives in memory with ZipWriter, opens them through ZipArchive and compares what
 * comes back or lands on disk with what went in. The shared fixture supplies a temporary folder
 * and a mixed sample archive, and captures log lines while a test runs. For input that ZipWriter
 * does not produce by itself, such as link entries, false sizes or damaged content, tests patch
 * the finished bytes at fixed header offsets before opening them. Refusal tests check both the
 * returned error and the state of the disk, since a rejected archive must leave nothing of its
 * content behind.
 */
#include "engine/ZipArchive.h"

#include "engine/Files.h"
#include "engine/Log.h"
#include "engine/ZipWriter.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

using engine::Files;
using engine::ZipArchive;
using engine::ZipWriter;

namespace {

// Repeatable pseudo-random bytes: the same size and seed give the same string, so a test can
// rebuild the expected content instead of keeping it. The unsigned arithmetic wraps by definition.
std::string Pattern(size_t size, unsigned seed) {
    std::string bytes(size, '\0');
    unsigned x = seed;
    for (auto& c : bytes) {
        x = x * 1103515245u + 12345u;
        // Bits 16 to 23 are used because the low bits of such a generator repeat after very short
        // cycles.
        c = static_cast<char>(x >> 16);
    }
    return bytes;
}

// Every path below root, relative to it.
std::set<std::string> Tree(const std::string& root) {
    std::set<std::string> paths;
    // With an error code the walk does not throw on a failed step. It ends instead, so a root that
    // cannot be opened gives an empty set.
    std::error_code ec;
    for (auto it = std::filesystem::recursive_directory_iterator(root, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        paths.insert(std::filesystem::relative(it->path(), root).string());
    }
    return paths;
}

// Overwrites four existing bytes, least significant first, as zip headers store numbers: 2000 is
// 0x7D0 and becomes D0 07 00 00. The string never grows, so at + 3 must lie inside it.
void PutLe32(std::string& bytes, size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes[at + static_cast<size_t>(i)] = static_cast<char>((value >> (8 * i)) & 0xff);
}

// Rewrites the central-directory header of the entry-th entry as made on the system `host`
// (3 Unix, 19 macOS, 0 MS-DOS, 10 NTFS) with a Unix st_mode in its external attributes, the
// way an archiver records a file it found on disk.
void SetHostAndMode(std::string& bytes, size_t entry, uint8_t host, uint32_t mode) {
    // Entries count from 0 in central-directory order. The search goes by signature alone, so
    // content that happened to hold the same four bytes would be counted too.
    size_t at = bytes.find("PK\x01\x02");
    for (size_t i = 0; i < entry && at != std::string::npos; ++i) at = bytes.find("PK\x01\x02", at + 4);
    // ASSERT_NE returns from this helper only, not from the calling test, and compiles here
    // because the function returns void.
    ASSERT_NE(at, std::string::npos);
    // Offset 4 holds the two-byte "version made by" field, whose high byte is the host system.
    // Offset 38 holds the external attributes, with the Unix mode in the upper half: 0120777 is
    // 0xA1FF, stored as 0xA1FF0000.
    bytes[at + 5] = static_cast<char>(host);
    PutLe32(bytes, at + 38, mode << 16);
}

class ZipArchiveTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(_dir.Path().empty());
        // The sink captures this, so TearDown has to remove it before the fixture is destroyed;
        // otherwise a later log line would write into a dead object.
        engine::Log::SetSink([this](const std::string& line) { _log.push_back(line); });
    }
    void TearDown() override { engine::Log::SetSink(nullptr); }

    // Covers a compressed entry, a folder, a large entry, one stored uncompressed (the false
    // argument) and an empty one. RoundTripInMemory expects exactly these names in this order, so
    // a change here must be made there too.
    std::string Sample() {
        ZipWriter w;
        w.Add("levels.json", R"({"levels":[1,2,3]})");
        w.AddDirectory("icons");
        w.Add("icons/cat.png", Pattern(100000, 1));
        w.Add("stored.txt", "kept as is", false);
        w.Add("empty", "");
        std::string error;
        std::string bytes = w.Finish(&error);
        // EXPECT rather than ASSERT, because ASSERT cannot be used in a function that returns a
        // value.
        EXPECT_FALSE(bytes.empty()) << error;
        return bytes;
    }

    glimmo_test::TempDir _dir;
    std::vector<std::string> _log;
};

TEST_F(ZipArchiveTest, RoundTripInMemory) {
    std::string error;
    auto zip = ZipArchive::OpenMemory(Sample(), &error);
    ASSERT_NE(zip, nullptr) << error;
    EXPECT_EQ(zip->EntryNames(),
              (std::vector<std::string>{"levels.json", "icons/", "icons/cat.png", "stored.txt", "empty"}));
    EXPECT_EQ(zip->ReadEntry("levels.json"), R"({"levels":[1,2,3]})");
    EXPECT_EQ(zip->ReadEntry("icons/cat.png"), Pattern(100000, 1));
    EXPECT_EQ(zip->ReadEntry("stored.txt"), "kept as is");
    // An empty entry yields an empty string, which is distinct from the nullopt of a missing one.
    EXPECT_EQ(zip->ReadEntry("empty"), "");
    EXPECT_EQ(zip->ReadEntry("missing", &error), std::nullopt);
    EXPECT_NE(error.find("missing"), std::string::npos);
    // The 13 characters are "levels.json", a NUL and "x". A lookup that treated the name as a C
    // string would stop at the NUL and wrongly find the real entry.
    EXPECT_EQ(zip->ReadEntry(std::string("levels.json\0x", 13)), std::nullopt);
}

TEST_F(ZipArchiveTest, RoundTripFromFile) {
    const std::string path = _dir.Path("pack.zip");
    ASSERT_TRUE(Files::WriteFileAtomic(path, Sample()));
    std::string error;
    auto zip = ZipArchive::OpenFile(path, &error);
    ASSERT_NE(zip, nullptr) << error;
    EXPECT_EQ(zip->ReadEntry("icons/cat.png"), Pattern(100000, 1));
}

// An archive with no entries is valid, and extracting it still creates the target folder.
TEST_F(ZipArchiveTest, EmptyArchive) {
    auto zip = ZipArchive::OpenMemory(ZipWriter().Finish());
    ASSERT_NE(zip, nullptr);
    EXPECT_TRUE(zip->EntryNames().empty());
    EXPECT_TRUE(zip->ExtractAll(_dir.Path("out")));
    EXPECT_TRUE(Files::IsDirectory(_dir.Path("out")));
}

TEST_F(ZipArchiveTest, ExtractAllWritesFilesAndFoldersWithProgress) {
    ZipWriter w;
    w.AddDirectory("only-folder/");
    w.Add("a/b/c.txt", "deep");
    w.Add("top.bin", Pattern(5000, 2));
    auto zip = ZipArchive::OpenMemory(w.Finish());
    ASSERT_NE(zip, nullptr);
    const std::string target = _dir.Path("pack");
    ASSERT_TRUE(Files::MakeDirs(target));
    // An older file under the same name must be replaced by the entry's content, not kept or
    // reported as an error.
    ASSERT_TRUE(Files::WriteFileAtomic(target + "/top.bin", "old"));

    std::vector<float> steps;
    std::string error;
    ASSERT_TRUE(zip->ExtractAll(target, &error, [&](float p) { steps.push_back(p); })) << error;
    EXPECT_TRUE(Files::IsDirectory(target + "/only-folder"));
    EXPECT_EQ(Files::ReadFile(target + "/a/b/c.txt"), "deep");
    EXPECT_EQ(Files::ReadFile(target + "/top.bin"), Pattern(5000, 2));
    // The folders "a" and "a/b" have no entries of their own, so extraction has to create them.
    // Comparing the whole tree also catches stray temporary files.
    EXPECT_EQ(Tree(target), (std::set<std::string>{"only-folder", "a", "a/b", "a/b/c.txt", "top.bin"}));

    // Must stop the test on failure, since front() and back() on an empty vector are undefined.
    ASSERT_GE(steps.size(), 2u);
    EXPECT_EQ(steps.front(), 0.0f);
    EXPECT_EQ(steps.back(), 1.0f);
    for (size_t i = 1; i < steps.size(); ++i) EXPECT_LE(steps[i - 1], steps[i]);
}

class ZipHostileNameTest : public ZipArchiveTest, public ::testing::WithParamInterface<std::string> {};

TEST_P(ZipHostileNameTest, ExtractRefusesAndWritesNothing) {
    const std::string hostile = GetParam();
    ZipWriter w;
    w.Add("good.txt", "fine"); // comes first: must not be written either
    w.Add(hostile, "evil");
    w.Add("after.txt", "fine");
    auto zip = ZipArchive::OpenMemory(w.Finish());
    ASSERT_NE(zip, nullptr);
    ASSERT_EQ(zip->EntryNames()[1], hostile); // the archive really holds the hostile name
    EXPECT_FALSE(ZipArchive::IsSafeEntryName(hostile));

    // The target sits two levels down so that "../x" and "a/../../x" would still land in
    // the test folder, where the check below would see them.
    const std::string target = _dir.Path("deep/er/target");
    ASSERT_TRUE(Files::MakeDirs(_dir.Path("deep/er")));
    const auto before = Tree(_dir.Path());
    std::string error;
    EXPECT_FALSE(zip->ExtractAll(target, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(Tree(_dir.Path()), before);
    EXPECT_FALSE(Files::Exists(target));
    // An absolute name would land outside the temporary folder, where the tree comparison cannot
    // see it.
    EXPECT_FALSE(Files::Exists("/abs"));
    // Reading the entry by name is harmless and still works.
    EXPECT_EQ(zip->ReadEntry(hostile), "evil");
}

// Each name runs as a separate test. Some, like "a/..", "./x" and "a//b", would resolve to a place
// inside the target but are refused as well: the rule looks at the parts of the name, not at where
// it ends up.
INSTANTIATE_TEST_SUITE_P(Names, ZipHostileNameTest,
                         ::testing::Values("../x", "/abs", "a/../../x", "a\\b", "C:x", "C:/x", "..", "a/..",
                                           "./x", "a//b", "a/./b", "/"));

TEST_F(ZipArchiveTest, SafeEntryNames) {
    // One trailing slash marks a folder and is allowed, while "a//" below has an empty part. Dots
    // matter only when they form a whole part, so "a..b" passes.
    for (const char* good : {"a", "a/", "a/b/c.png", ".hidden", "a..b", "ёлка/ж.txt"}) {
        EXPECT_TRUE(ZipArchive::IsSafeEntryName(good)) << good;
    }
    EXPECT_FALSE(ZipArchive::IsSafeEntryName(""));
    EXPECT_FALSE(ZipArchive::IsSafeEntryName("a//"));
    // The explicit length keeps the NUL and the "b" in the view; without it the name would be just
    // "a".
    EXPECT_FALSE(ZipArchive::IsSafeEntryName(std::string_view("a\0b", 3)));
}

TEST_F(ZipArchiveTest, ExtractRefusesToFollowALinkOutOfTheTarget) {
    const std::string target = _dir.Path("target");
    const std::string outside = _dir.Path("outside");
    ASSERT_TRUE(Files::MakeDirs(target));
    ASSERT_TRUE(Files::MakeDirs(outside));
    // The entry name below is harmless as text. The danger is in what already exists on disk, so a
    // check of names alone cannot catch this case.
    std::filesystem::create_directory_symlink(outside, target + "/link");
    ZipWriter w;
    w.Add("link/evil", "evil");
    auto zip = ZipArchive::OpenMemory(w.Finish());
    ASSERT_NE(zip, nullptr);
    std::string error;
    EXPECT_FALSE(zip->ExtractAll(target, &error));
    EXPECT_NE(error.find("outside"), std::string::npos) << error;
    EXPECT_TRUE(Files::ListDir(outside).empty());
}

TEST_F(ZipArchiveTest, EntriesTellLinksFromFoldersAndFilesByTheRecordedMode) {
    using Kind = ZipArchive::EntryKind;
    struct Case {
        const char* why;
        uint8_t host;
        uint32_t mode;
        const char* name;
        Kind want;
    };
    // The file type has to be compared as a whole: a socket (0140000) and a link (0120000) share
    // the bit 0100000. The mode counts only for the Unix and macOS hosts, and there a link type
    // outweighs a trailing slash in the name.
    const Case cases[] = {
        {"a link made on Unix", 3, 0120777, "link.jpg", Kind::Link},
        {"a link made on macOS", 19, 0120755, "link.jpg", Kind::Link},
        {"a link even under a folder's name", 3, 0120777, "dir/", Kind::Link},
        {"a plain Unix file", 3, 0100644, "file.txt", Kind::File},
        {"a Unix folder", 3, 0040755, "dir/", Kind::Folder},
        {"a socket shares bits with the link type but is none", 3, 0140755, "file.txt", Kind::File},
        {"MS-DOS attributes cannot mark a link", 0, 0120777, "file.txt", Kind::File},
        {"NTFS attributes cannot mark a link", 10, 0120777, "file.txt", Kind::File},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        ZipWriter w;
        const bool folderName = std::string_view(c.name).ends_with('/');
        if (folderName) {
            w.AddDirectory(c.name);
        } else {
            w.Add(c.name, "/etc/passwd", false);
        }
        w.Add("after.txt", std::string(5000, 'a')); // compresses to far fewer bytes
        std::string bytes = w.Finish();
        // Only entry 0 is patched, so "after.txt" also shows that one entry's mode does not affect
        // the next.
        SetHostAndMode(bytes, 0, c.host, c.mode);
        std::string error;
        auto zip = ZipArchive::OpenMemory(bytes, &error);
        ASSERT_NE(zip, nullptr) << error;
        const auto entries = zip->Entries(&error);
        ASSERT_TRUE(entries.has_value()) << error;
        ASSERT_EQ(entries->size(), 2u);
        EXPECT_EQ((*entries)[0].Name, c.name);
        EXPECT_EQ((*entries)[0].Kind, c.want);
        EXPECT_EQ((*entries)[0].Size, folderName ? 0u : 11u); // "/etc/passwd"
        EXPECT_EQ((*entries)[1].Name, "after.txt");
        EXPECT_EQ((*entries)[1].Kind, Kind::File);
        EXPECT_EQ((*entries)[1].Size, 5000u); // the unpacked size, not the stored one
    }
}

TEST_F(ZipArchiveTest, ExtractRefusesALinkEntryAndWritesNothing) {
    ZipWriter w;
    w.Add("good.txt", "fine"); // comes first: must not be written either
    w.Add("link.jpg", "/etc/passwd", false);
    std::string bytes = w.Finish();
    // Index 1 is "link.jpg". The refusal must come before the first write, as the output folder
    // itself may not appear.
    SetHostAndMode(bytes, 1, 3, 0120777);
    auto zip = ZipArchive::OpenMemory(bytes);
    ASSERT_NE(zip, nullptr);
    std::string error;
    EXPECT_FALSE(zip->ExtractAll(_dir.Path("out"), &error));
    EXPECT_NE(error.find("link.jpg"), std::string::npos) << error;
    EXPECT_FALSE(Files::Exists(_dir.Path("out")));
    // Reading the entry gives the link's target as bytes and touches nothing.
    EXPECT_EQ(zip->ReadEntry("link.jpg"), "/etc/passwd");
}

TEST_F(ZipArchiveTest, CorruptBytesAreAnError) {
    std::string error;
    EXPECT_EQ(ZipArchive::OpenMemory("", &error), nullptr);
    EXPECT_FALSE(error.empty());
    error.clear();
    EXPECT_EQ(ZipArchive::OpenMemory(Pattern(4096, 3), &error), nullptr);
    EXPECT_FALSE(error.empty());
    const std::string good = Sample();
    // The message is cleared between cases so that one left by an earlier failure cannot satisfy
    // the next check.
    error.clear();
    // The central directory sits at the end of a zip, so the first half of the file has lost it.
    EXPECT_EQ(ZipArchive::OpenMemory(good.substr(0, good.size() / 2), &error), nullptr);
    EXPECT_FALSE(error.empty());
    error.clear();
    EXPECT_EQ(ZipArchive::OpenFile(_dir.Path("missing.zip"), &error), nullptr);
    EXPECT_FALSE(error.empty());
    ASSERT_TRUE(Files::WriteFileAtomic(_dir.Path("empty.zip"), ""));
    EXPECT_EQ(ZipArchive::OpenFile(_dir.Path("empty.zip"), &error), nullptr);
}

TEST_F(ZipArchiveTest, DamagedEntryDataIsAnError) {
    ZipWriter w;
    w.Add("data.txt", std::string(1000, 'd'), false);
    std::string bytes = w.Finish();
    const size_t at = bytes.find(std::string(1000, 'd'));
    ASSERT_NE(at, std::string::npos);
    // The entry is stored uncompressed, so its text can be found and changed in place. Length and
    // headers stay valid and only the checksum disagrees, which is why opening succeeds and
    // reading fails.
    bytes[at + 500] = 'X';
    auto zip = ZipArchive::OpenMemory(bytes);
    ASSERT_NE(zip, nullptr);
    std::string error;
    EXPECT_EQ(zip->ReadEntry("data.txt", &error), std::nullopt);
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(zip->ExtractAll(_dir.Path("out"), &error));
    EXPECT_FALSE(Files::Exists(_dir.Path("out/data.txt")));
}

TEST_F(ZipArchiveTest, EntryOfAnotherSizeThanDeclaredIsAnError) {
    ZipWriter w;
    w.Add("data.txt", std::string(1000, 'd'), false);
    const std::string good = w.Finish();
    // The content is really 1000 bytes, so 10 declares too few and 2000 too many. Each round
    // patches a fresh copy.
    for (uint32_t declared : {10u, 2000u}) {
        // Both headers agree on the false size, so only the read can tell.
        std::string bytes = good;
        ASSERT_EQ(bytes.compare(0, 4, "PK\x03\x04"), 0);
        // The uncompressed size is at offset 22 of the local header and at offset 24 of the
        // central one. The compressed size next to it keeps its true value.
        PutLe32(bytes, 22, declared);
        const size_t central = bytes.find("PK\x01\x02");
        ASSERT_NE(central, std::string::npos);
        PutLe32(bytes, central + 24, declared);
        std::string error;
        auto zip = ZipArchive::OpenMemory(bytes, &error);
        ASSERT_NE(zip, nullptr) << error;
        EXPECT_EQ(zip->ReadEntry("data.txt", &error), std::nullopt) << declared;
        EXPECT_FALSE(error.empty());
    }
}

TEST_F(ZipArchiveTest, EntryOverTheCapIsRefused) {
    ZipWriter w;
    w.Add("small.txt", "ok");
    w.Add("bomb.bin", std::string(64 * 1024, '\0')); // compresses to almost nothing
    auto zip = ZipArchive::OpenMemory(w.Finish());
    ASSERT_NE(zip, nullptr);
    // Limits can change on an open archive and apply to later calls. At 4096, the 65536-byte entry
    // is refused on reading while the small one still works, but extraction is refused as a whole.
    zip->SetMaxEntrySize(4096);
    std::string error;
    EXPECT_EQ(zip->ReadEntry("bomb.bin", &error), std::nullopt);
    EXPECT_NE(error.find("limit"), std::string::npos) << error;
    EXPECT_EQ(zip->ReadEntry("small.txt"), "ok");
    EXPECT_FALSE(zip->ExtractAll(_dir.Path("out"), &error));
    EXPECT_FALSE(Files::Exists(_dir.Path("out")));

    zip->SetMaxEntrySize(ZipArchive::DefaultMaxEntrySize);
    // Now the entry fits its own cap, but the archive's 65538 unpacked bytes exceed the total of
    // 32768. The total binds extraction only, so the single read still succeeds.
    zip->SetMaxTotalSize(32 * 1024);
    EXPECT_TRUE(zip->ReadEntry("bomb.bin").has_value());
    EXPECT_FALSE(zip->ExtractAll(_dir.Path("out"), &error));
    EXPECT_FALSE(Files::Exists(_dir.Path("out")));
}

} // namespace
