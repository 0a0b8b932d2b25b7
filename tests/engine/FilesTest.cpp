/*
 * Checks the file helpers against a real temporary folder: atomic writes and reads, folder
 * handling, path joining, the test for plain file names, and the choice of the data, cache and
 * resources folders. Those three folders are settings shared by the whole process and depend on
 * environment variables too. The fixture therefore resets them after a test, and ScopedEnv puts
 * changed variables back at the end of its block.
 */
#include "engine/Files.h"

#include "engine/Log.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

using engine::Files;

namespace {

// Restores an environment variable when the test ends.
class ScopedEnv {
public:
    // A null value removes the variable for the scope, so a test can also cover the case where it
    // is not set at all.
    ScopedEnv(const char* name, const char* value) : _name(name) {
        // The text must be copied before the change, because the pointer from getenv may not
        // survive it.
        if (const char* old = std::getenv(name)) _old = old;
        if (value) {
            setenv(name, value, 1);
        } else {
            unsetenv(name);
        }
    }
    ~ScopedEnv() {
        // Puts back the old text, or removes the variable if there was none before.
        if (_old) {
            setenv(_name, _old->c_str(), 1);
        } else {
            unsetenv(_name);
        }
    }

private:
    // Not a copy, so the name has to live at least as long as this object.
    const char* _name;
    std::optional<std::string> _old;
};

class FilesTest : public ::testing::Test {
protected:
    // A fatal failure in SetUp makes gtest skip the test body, so no test goes on to write without
    // a folder.
    void SetUp() override { ASSERT_FALSE(_dir.Path().empty()); }
    // Runs after a failed test as well, so a folder or a log sink set by one test does not reach
    // the next.
    void TearDown() override {
        Files::SetDataDir("");
        Files::SetCacheDir("");
        Files::SetResourcesDir("");
        engine::Log::SetSink(nullptr);
    }
    glimmo_test::TempDir _dir;
};

TEST_F(FilesTest, WriteAtomicThenReadRoundTrips) {
    const std::string path = _dir.Path("save.json");
    // The length is needed to get past the zero after "binary": 14 takes the 13 characters and the
    // literal's closing zero. The \xff checks that bytes are not treated as text.
    const std::string bytes("binary\0data\xff\n", 14);
    ASSERT_TRUE(Files::WriteFileAtomic(path, bytes));
    EXPECT_EQ(Files::ReadFile(path), bytes);
    // The second text is shorter than the first, so leftover bytes of the old content would show
    // up here.
    ASSERT_TRUE(Files::WriteFileAtomic(path, "second"));
    EXPECT_EQ(Files::ReadFile(path), "second");
    ASSERT_TRUE(Files::WriteFileAtomic(path, ""));
    EXPECT_EQ(Files::ReadFile(path), "");
    // No temporary file is left behind.
    EXPECT_EQ(Files::ListDir(_dir.Path()), std::vector<std::string>{"save.json"});
}

TEST_F(FilesTest, LargeFileRoundTrips) {
    // 3 MiB and 17 bytes, so the last part of the file does not fill a round block.
    std::string bytes(3 * 1024 * 1024 + 17, '\0');
    // 7919 is odd, so 256 neighbouring positions give 256 different byte values, zero among them.
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7919 % 256);
    const std::string path = _dir.Path("big.bin");
    ASSERT_TRUE(Files::WriteFileAtomic(path, bytes));
    EXPECT_EQ(Files::ReadFile(path), bytes);
}

TEST_F(FilesTest, FailedWriteLeavesNothingBehind) {
    std::vector<std::string> lines;
    // The sink writes into a local vector, so it must not be used after the test body; TearDown
    // removes it.
    engine::Log::SetSink([&](const std::string& line) { lines.push_back(line); });
    // The write does not create missing parent folders, not even the first of them.
    EXPECT_FALSE(Files::WriteFileAtomic(_dir.Path("no/such/folder/file"), "x"));
    EXPECT_FALSE(Files::Exists(_dir.Path("no")));

    // The target is a folder: the rename fails, the temporary file is removed.
    ASSERT_TRUE(Files::MakeDirs(_dir.Path("taken")));
    // The inner file makes the folder non-empty and shows afterwards that its content was left
    // alone.
    ASSERT_TRUE(Files::WriteFileAtomic(_dir.Path("taken/inner"), "keep"));
    EXPECT_FALSE(Files::WriteFileAtomic(_dir.Path("taken"), "x"));
    EXPECT_EQ(Files::ListDir(_dir.Path()), std::vector<std::string>{"taken"});
    EXPECT_EQ(Files::ReadFile(_dir.Path("taken/inner")), "keep");
    // Two writes failed and two lines were logged; the successful calls between them stay silent.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].rfind("[Files] ", 0), 0u);
}

TEST_F(FilesTest, ReadFileOfMissingOrFolderIsNullopt) {
    EXPECT_EQ(Files::ReadFile(_dir.Path("missing")), std::nullopt);
    // A folder can be opened for reading on Linux and fails only at the read itself, so both steps
    // have to be checked to end in nullopt.
    EXPECT_EQ(Files::ReadFile(_dir.Path()), std::nullopt);
}

TEST_F(FilesTest, FolderHelpers) {
    const std::string deep = _dir.Path("a/b/c");
    EXPECT_FALSE(Files::Exists(deep));
    EXPECT_TRUE(Files::MakeDirs(deep));
    EXPECT_TRUE(Files::MakeDirs(deep)); // already there
    EXPECT_TRUE(Files::Exists(deep));
    EXPECT_TRUE(Files::IsDirectory(deep));
    ASSERT_TRUE(Files::WriteFileAtomic(_dir.Path("a/file"), "x"));
    EXPECT_TRUE(Files::Exists(_dir.Path("a/file")));
    EXPECT_FALSE(Files::IsDirectory(_dir.Path("a/file")));
    EXPECT_FALSE(Files::MakeDirs(_dir.Path("a/file"))); // a file is in the way
    ASSERT_TRUE(Files::WriteFileAtomic(_dir.Path("a/0"), "x"));
    // The "0" was written last but comes first, so the list is sorted and not in order of
    // creation. It holds bare names of direct children, with folders and files mixed: "b" appears,
    // "b/c" does not.
    EXPECT_EQ(Files::ListDir(_dir.Path("a")), (std::vector<std::string>{"0", "b", "file"}));
    // A plain file and a missing path both list as empty, so the result alone does not tell them
    // from an empty folder.
    EXPECT_TRUE(Files::ListDir(_dir.Path("a/file")).empty());
    EXPECT_TRUE(Files::ListDir(_dir.Path("missing")).empty());

    EXPECT_TRUE(Files::RemoveAll(_dir.Path("a/file")));
    EXPECT_FALSE(Files::Exists(_dir.Path("a/file")));
    // The folder still holds "b/c" and "0", so the whole tree has to go in one call.
    EXPECT_TRUE(Files::RemoveAll(_dir.Path("a")));
    EXPECT_FALSE(Files::Exists(_dir.Path("a")));
    EXPECT_TRUE(Files::RemoveAll(_dir.Path("a"))); // nothing there is fine
}

TEST_F(FilesTest, JoinPath) {
    EXPECT_EQ(Files::JoinPath("data", "save.json"), "data/save.json");
    // Exactly one slash joins the parts, whichever side already brings it.
    EXPECT_EQ(Files::JoinPath("data/", "save.json"), "data/save.json");
    EXPECT_EQ(Files::JoinPath("data", "/save.json"), "data/save.json");
    // The root is all slash, so trimming it must not yield a relative "etc", nor a doubled slash.
    EXPECT_EQ(Files::JoinPath("/", "etc"), "/etc");
    EXPECT_EQ(Files::JoinPath("", "x"), "x");
    EXPECT_EQ(Files::JoinPath("x", ""), "x");
    EXPECT_EQ(Files::JoinPath("a", "b/c"), "a/b/c");
}

TEST_F(FilesTest, IsPlainFileName) {
    for (const char* good : {"pack.zip", "a", ".hidden", "name with spaces", "Ёлка.png", "a.b.c"}) {
        EXPECT_TRUE(Files::IsPlainFileName(good)) << good;
    }
    // Two dots in a row are refused wherever they stand, even in "a..b", while one leading dot is
    // allowed. A backslash counts as a separator too.
    for (const char* bad : {"", ".", "..", "../x", "a/b", "/abs", "a\\b", "x..", "..hidden", "a..b"}) {
        EXPECT_FALSE(Files::IsPlainFileName(bad)) << bad;
    }
    // The explicit length keeps the zero byte inside the view; as a C string it would pass as the
    // good name "a".
    EXPECT_FALSE(Files::IsPlainFileName(std::string_view("a\0b", 3)));
    // 255 bytes is the longest name allowed, and 256 is already refused.
    EXPECT_TRUE(Files::IsPlainFileName(std::string(255, 'n')));
    EXPECT_FALSE(Files::IsPlainFileName(std::string(256, 'n')));
}

TEST_F(FilesTest, DataAndCacheFolders) {
    Files::SetDataDir(_dir.Path("data"));
    EXPECT_EQ(Files::DataDir(), _dir.Path("data"));
    // With the data folder given, the cache stays inside it even when XDG names another place.
    ScopedEnv cacheEnv("XDG_CACHE_HOME", "/xdg/cache");
    EXPECT_EQ(Files::CacheDir(), _dir.Path("data") + "/cache");
    Files::SetCacheDir(_dir.Path("cache"));
    EXPECT_EQ(Files::CacheDir(), _dir.Path("cache"));
    Files::SetCacheDir("");

    Files::SetDataDir("");
    {
        // With no folder given, the data and cache variables each choose their own base, and the
        // game's name is added below it.
        ScopedEnv dataEnv("XDG_DATA_HOME", "/xdg/data");
        EXPECT_EQ(Files::DataDir(), "/xdg/data/glimmo");
        EXPECT_EQ(Files::CacheDir(), "/xdg/cache/glimmo");
    }
    {
        // A relative path in this variable is passed over, and the folder under HOME is used
        // instead.
        ScopedEnv dataEnv("XDG_DATA_HOME", "relative/ignored");
        ScopedEnv home("HOME", "/home/player");
        // Without a cache variable the cache goes inside the data folder, not into a separate
        // folder under HOME.
        ScopedEnv noCache("XDG_CACHE_HOME", nullptr);
        EXPECT_EQ(Files::DataDir(), "/home/player/.local/share/glimmo");
        EXPECT_EQ(Files::CacheDir(), "/home/player/.local/share/glimmo/cache");
    }
}

TEST_F(FilesTest, ResourcesFolder) {
    {
        ScopedEnv env("GLIMMO_CONTENT_DIR", _dir.Path().c_str());
        EXPECT_EQ(Files::ResourcesDir(), _dir.Path());
        // A folder set in code wins over the environment variable, which is still set here.
        Files::SetResourcesDir(_dir.Path("mine"));
        EXPECT_EQ(Files::ResourcesDir(), _dir.Path("mine"));
        Files::SetResourcesDir("");
    }
    ScopedEnv env("GLIMMO_CONTENT_DIR", nullptr);
    const std::string dir = Files::ResourcesDir();
    // Guards the substr below: with fewer than 8 characters, size() - 8 would wrap round to a huge
    // offset.
    ASSERT_GE(dir.size(), 8u);
    EXPECT_EQ(dir.substr(dir.size() - 8), "/content");
    EXPECT_TRUE(Files::IsDirectory(dir)) << dir;
}

} // namespace
