/*
 * Exercises a typed key-value store kept in a database file, mostly by writing, closing and
 * opening it again. Each test gets its own path in a temporary folder, and the fixture opens the
 * store, runs code in a child process that dies abruptly, and resets the log sink afterwards.
 * Several tests hold the database lock through one handle while another tries to open or write.
 * Others damage the file first and check that opening moves it aside. WriteCount shows which calls
 * really wrote.
 */
#include "engine/Prefs.h"

#include "engine/Files.h"
#include "engine/Log.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <csignal>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using engine::Prefs;

namespace {

class PrefsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(_dir.Path().empty());
        _path = _dir.Path("prefs.db");
    }
    // Some tests install a sink that captures a local vector by reference, so it must not stay
    // installed for later tests.
    void TearDown() override { engine::Log::SetSink(nullptr); }

    // The checks here are EXPECT because a fatal ASSERT cannot be used in a function that returns
    // a value. The result can therefore be null, and callers assert it before using it.
    std::unique_ptr<Prefs> OpenOrFail() {
        std::string error;
        auto prefs = Prefs::Open(_path, &error);
        EXPECT_NE(prefs, nullptr) << error;
        return prefs;
    }

    // Runs body in a child process that dies without closing anything; returns its status.
    template <typename Body>
    int RunChild(Body body) {
        // The child gets a copy of the fixture and must never return into the test runner, or the
        // remaining tests would run twice. Ending with _exit also skips destructors and exit
        // handlers. The raw wait status is returned, so callers need WIFSIGNALED or WIFEXITED to
        // read it.
        const pid_t pid = fork();
        if (pid == 0) {
            body();
            _exit(99); // body must end the process itself
        }
        int status = 0;
        waitpid(pid, &status, 0);
        return status;
    }

    glimmo_test::TempDir _dir;
    std::string _path;
};

// The inner block closes the first handle, so the values checked afterwards can only come from the
// file.
TEST_F(PrefsTest, ValuesSurviveCloseAndReopen) {
    {
        auto prefs = OpenOrFail();
        ASSERT_TRUE(prefs);
        EXPECT_TRUE(prefs->SetInt("coins", 1250));
        // The lowest 64-bit value would not survive a detour through a narrower integer or a
        // double.
        EXPECT_TRUE(prefs->SetInt("big", INT64_MIN));
        EXPECT_TRUE(prefs->SetString("name", "Zoë Ж"));
        EXPECT_TRUE(prefs->SetString("empty", ""));
        EXPECT_TRUE(prefs->SetFloat("volume", 0.75));
        EXPECT_TRUE(prefs->SetFloat("whole", 3.0));
        EXPECT_TRUE(engine::Files::Exists(_path + "-wal")); // write-ahead log journal
    }
    auto prefs = OpenOrFail();
    ASSERT_TRUE(prefs);
    EXPECT_EQ(prefs->GetInt("coins", -1), 1250);
    EXPECT_EQ(prefs->GetInt("big", -1), INT64_MIN);
    EXPECT_EQ(prefs->GetString("name", "?"), "Zoë Ж");
    // An empty string is a stored value, distinct from a missing key, which would give the default
    // "?".
    EXPECT_TRUE(prefs->HasKey("empty"));
    EXPECT_EQ(prefs->GetString("empty", "?"), "");
    EXPECT_DOUBLE_EQ(prefs->GetFloat("volume", -1), 0.75);
    EXPECT_DOUBLE_EQ(prefs->GetFloat("whole", -1), 3.0);
    EXPECT_EQ(prefs->GetInt("whole", -1), -1); // a float stays a float
    EXPECT_FALSE(prefs->HasKey("missing"));
    EXPECT_EQ(prefs->GetInt("missing", 7), 7);
    EXPECT_EQ(prefs->GetString("missing", "def"), "def");
    // Neither loading nor reading counts as a write.
    EXPECT_EQ(prefs->WriteCount(), 0);
}

// A key holds one value of one type. Setting it with another type replaces the value, and a getter
// of the wrong type returns its default instead of converting.
TEST_F(PrefsTest, OneKeySpaceWithTypedValues) {
    auto prefs = OpenOrFail();
    ASSERT_TRUE(prefs);
    prefs->SetInt("k", 5);
    EXPECT_EQ(prefs->GetString("k", "def"), "def");
    EXPECT_EQ(prefs->FindString("k"), nullptr) << "a number is no text";
    EXPECT_DOUBLE_EQ(prefs->GetFloat("k", -1.0), -1.0);
    prefs->SetString("k", "five");
    EXPECT_EQ(prefs->GetInt("k", -1), -1);
    EXPECT_EQ(prefs->GetString("k"), "five");
    ASSERT_NE(prefs->FindString(std::string_view("k")), nullptr);
    EXPECT_EQ(*prefs->FindString("k"), "five");
    EXPECT_EQ(prefs->FindString("absent"), nullptr);
    // Closing first matters: assigning the new handle directly would open the second one while the
    // first was still alive.
    prefs.reset();
    prefs = OpenOrFail();
    ASSERT_TRUE(prefs);
    // The type is stored with the value, so the string is still no number after loading.
    EXPECT_EQ(prefs->GetInt("k", -1), -1);
    EXPECT_EQ(prefs->GetString("k"), "five");
    // A numeric string is still a string.
    prefs->SetString("n", "12");
    EXPECT_EQ(prefs->GetInt("n", -1), -1);
}

// Each block closes its handle, so both kinds of deletion are checked once in memory and once from
// the file.
TEST_F(PrefsTest, DeleteKeyAndDeleteAllPersist) {
    {
        auto prefs = OpenOrFail();
        ASSERT_TRUE(prefs);
        prefs->SetInt("a", 1);
        prefs->SetInt("b", 2);
        prefs->SetString("c", "3");
        EXPECT_TRUE(prefs->DeleteKey("a"));
        EXPECT_FALSE(prefs->HasKey("a"));
    }
    {
        auto prefs = OpenOrFail();
        ASSERT_TRUE(prefs);
        EXPECT_FALSE(prefs->HasKey("a"));
        EXPECT_EQ(prefs->GetInt("b"), 2);
        EXPECT_TRUE(prefs->DeleteAll());
        EXPECT_FALSE(prefs->HasKey("b"));
        EXPECT_FALSE(prefs->HasKey("c"));
    }
    auto prefs = OpenOrFail();
    ASSERT_TRUE(prefs);
    EXPECT_FALSE(prefs->HasKey("b"));
    EXPECT_FALSE(prefs->HasKey("c"));
}

TEST_F(PrefsTest, WritesThatChangeNothingAreSkipped) {
    auto prefs = OpenOrFail();
    ASSERT_TRUE(prefs);
    EXPECT_TRUE(prefs->SetInt("level", 3));
    EXPECT_EQ(prefs->WriteCount(), 1);
    EXPECT_TRUE(prefs->SetInt("level", 3));
    EXPECT_TRUE(prefs->SetString("lang", "en"));
    EXPECT_TRUE(prefs->SetString("lang", "en"));
    EXPECT_TRUE(prefs->SetFloat("vol", 0.5));
    EXPECT_TRUE(prefs->SetFloat("vol", 0.5));
    // Six successful sets but three writes: the first set of each key counts and its repeat does
    // not. A skipped write still returns true.
    EXPECT_EQ(prefs->WriteCount(), 3);
    // Deleting a key that is not there succeeds without touching the file.
    EXPECT_TRUE(prefs->DeleteKey("never-set"));
    EXPECT_EQ(prefs->WriteCount(), 3);
    // Same text, other type: a change.
    EXPECT_TRUE(prefs->SetString("level", "3"));
    EXPECT_EQ(prefs->WriteCount(), 4);
    EXPECT_TRUE(prefs->SetInt("level", 4));
    EXPECT_EQ(prefs->WriteCount(), 5);
    EXPECT_TRUE(prefs->DeleteAll());
    EXPECT_EQ(prefs->WriteCount(), 6);
    EXPECT_TRUE(prefs->DeleteAll());
    // The store is already empty, so a second DeleteAll has nothing to write.
    EXPECT_EQ(prefs->WriteCount(), 6);
    prefs.reset();
    // Values loaded at open count as current too.
    prefs = OpenOrFail();
    ASSERT_TRUE(prefs);
    prefs->SetInt("x", 1);
    prefs.reset();
    prefs = OpenOrFail();
    ASSERT_TRUE(prefs);
    prefs->SetInt("x", 1);
    // The count starts at zero for each handle, and the loaded 1 equals the new 1, so the set is
    // skipped.
    EXPECT_EQ(prefs->WriteCount(), 0);
}

// Keys and values hold quotes, statement ends, comment marks, wildcards and NUL bytes. Each must
// come back byte for byte, which fails if text is pasted into SQL or cut at a NUL. The std::string
// literals give their length explicitly, since the plain constructor would stop at the NUL: "nul",
// the zero byte and "inside" make 10.
TEST_F(PrefsTest, KeysAndValuesWithQuotesAndSqlAreStoredLiterally) {
    const std::vector<std::string> keys = {
        "it's",
        "\"double\"",
        "x'); DROP TABLE prefs; --",
        "%_*",
        "",
        std::string("nul\0inside", 10),
        "ключ",
    };
    {
        auto prefs = OpenOrFail();
        ASSERT_TRUE(prefs);
        prefs->SetInt("survivor", 42);
        for (size_t i = 0; i < keys.size(); ++i) prefs->SetString(keys[i], keys[i] + "' OR 1=1 --");
        prefs->SetString("nul-value", std::string("a\0b", 3));
    }
    auto prefs = OpenOrFail();
    ASSERT_TRUE(prefs);
    EXPECT_EQ(prefs->GetInt("survivor"), 42);
    for (const auto& key : keys) EXPECT_EQ(prefs->GetString(key), key + "' OR 1=1 --");
    EXPECT_EQ(prefs->GetString("nul-value"), std::string("a\0b", 3));
    // Would be true if the key with the embedded NUL had been cut short when stored.
    EXPECT_FALSE(prefs->HasKey("nul"));
    EXPECT_FALSE(prefs->HasKey("x"));
    prefs->DeleteKey("x'); DROP TABLE prefs; --");
    // Deleting the key that looks like a statement leaves the table and its other entries in
    // place.
    EXPECT_EQ(prefs->GetString("it's"), "it's' OR 1=1 --");
}

// SIGKILL cannot be caught, so no destructor or flush runs in the child. The values are found
// again only if each set had handed its data to the system before returning.
TEST_F(PrefsTest, ValueSurvivesAbruptKill) {
    const int status = RunChild([this] {
        auto prefs = Prefs::Open(_path, nullptr);
        if (!prefs) _exit(1);
        prefs->SetInt("coins", 777);
        prefs->SetString("pack", "animals");
        raise(SIGKILL);
    });
    // Also rules out the child's _exit(1), which would mean that the store never opened.
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), SIGKILL);
    auto prefs = OpenOrFail();
    ASSERT_TRUE(prefs);
    EXPECT_EQ(prefs->GetInt("coins"), 777);
    EXPECT_EQ(prefs->GetString("pack"), "animals");
}

// The first handle is closed before the fork, so no open database connection is carried into the
// child. The child then replaces an existing value and adds a new one, and _exit skips the
// destructor that would close the store.
TEST_F(PrefsTest, ValueSurvivesExitWithoutClose) {
    {
        auto prefs = OpenOrFail();
        ASSERT_TRUE(prefs);
        prefs->SetInt("before", 1);
    }
    const int status = RunChild([this] {
        auto prefs = Prefs::Open(_path, nullptr);
        if (!prefs) _exit(1);
        prefs->SetInt("before", 2);
        prefs->DeleteKey("nothing");
        prefs->SetFloat("after", 1.5);
        _exit(0);
    });
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0);
    auto prefs = OpenOrFail();
    ASSERT_TRUE(prefs);
    EXPECT_EQ(prefs->GetInt("before"), 2);
    EXPECT_DOUBLE_EQ(prefs->GetFloat("after"), 1.5);
}

TEST_F(PrefsTest, GarbageFileIsMovedAsideAndStartedFresh) {
    std::string garbage(8192, '\0');
    // A fixed pattern rather than random bytes, so each run sees the same file: it starts 7, 138,
    // 18 and repeats every 251 bytes.
    for (size_t i = 0; i < garbage.size(); ++i) garbage[i] = static_cast<char>((i * 131 + 7) % 251);
    ASSERT_TRUE(engine::Files::WriteFileAtomic(_path, garbage));
    std::vector<std::string> lines;
    engine::Log::SetSink([&](const std::string& line) { lines.push_back(line); });

    std::string error;
    auto prefs = Prefs::Open(_path, &error);
    ASSERT_NE(prefs, nullptr) << error;
    EXPECT_FALSE(prefs->HasKey("anything"));
    // The old content is kept whole under the new name, not deleted.
    EXPECT_EQ(engine::Files::ReadFile(_path + ".corrupt"), garbage);
    ASSERT_FALSE(lines.empty());
    // The very first line logged must name both the source and the file that was set aside.
    EXPECT_NE(lines.front().find("[Prefs]"), std::string::npos);
    EXPECT_NE(lines.front().find(".corrupt"), std::string::npos);

    EXPECT_TRUE(prefs->SetInt("fresh", 1));
    prefs.reset();
    // Reopening shows that the replacement is a working database on disk, not just an empty store
    // in memory.
    prefs = OpenOrFail();
    ASSERT_TRUE(prefs);
    EXPECT_EQ(prefs->GetInt("fresh"), 1);
}

TEST_F(PrefsTest, DamagedPagesAreMovedAsideAndStartedFresh) {
    {
        auto prefs = OpenOrFail();
        ASSERT_TRUE(prefs);
        // 400 values of 100 bytes need at least 40,000 bytes, enough to spread over many 4096-byte
        // pages.
        for (int i = 0; i < 400; ++i) prefs->SetString("key" + std::to_string(i), std::string(100, 'v'));
    }
    auto bytes = engine::Files::ReadFile(_path);
    ASSERT_TRUE(bytes);
    // Makes sure that the data has reached the main file after closing; with too few pages the
    // loop below would have little or nothing to damage.
    ASSERT_GT(bytes->size(), 3 * 4096u);
    // Keep the header page, scribble over the b-tree pages that follow it.
    for (size_t i = 4096; i < bytes->size(); ++i) (*bytes)[i] = static_cast<char>(0xA5 ^ (i & 0xff));
    ASSERT_TRUE(engine::Files::WriteFileAtomic(_path, *bytes));
    engine::Log::SetSink([](const std::string&) {});

    std::string error;
    auto prefs = Prefs::Open(_path, &error);
    ASSERT_NE(prefs, nullptr) << error;
    // With the first page intact the file still begins like a database, so the damage has to be
    // found deeper in. The readable part is not salvaged: the store starts empty.
    EXPECT_FALSE(prefs->HasKey("key1"));
    EXPECT_TRUE(engine::Files::Exists(_path + ".corrupt"));
    EXPECT_TRUE(prefs->SetInt("fresh", 1));
}

TEST_F(PrefsTest, LockedDatabaseFailsToOpenNotCrash) {
    auto holder = OpenOrFail();
    ASSERT_TRUE(holder);
    holder->SetInt("held", 1);
    // With true the lock keeps out even a new handle that wants to open the file; the tests that
    // pass false block writers only.
    ASSERT_TRUE(holder->BeginHoldLockForTest(true));
    engine::Log::SetSink([](const std::string&) {});

    std::string error;
    auto blocked = Prefs::Open(_path, &error);
    EXPECT_EQ(blocked, nullptr);
    EXPECT_NE(error.find("locked"), std::string::npos) << error;
    // Treating a locked file as damaged would move away a healthy database that another handle is
    // using.
    EXPECT_FALSE(engine::Files::Exists(_path + ".corrupt")); // locked is not corrupt

    holder->EndHoldLockForTest();
    auto later = Prefs::Open(_path, &error); // the caller's retry
    ASSERT_NE(later, nullptr) << error;
    EXPECT_EQ(later->GetInt("held"), 1);
    EXPECT_TRUE(later->SetInt("other", 4));
    // Once the lock is released, both handles can write in turn while the other stays open.
    EXPECT_TRUE(holder->SetInt("held", 2));
}

TEST_F(PrefsTest, WriteWhileAnotherWriterHoldsTheLockFails) {
    auto holder = OpenOrFail();
    ASSERT_TRUE(holder);
    auto other = OpenOrFail();
    ASSERT_TRUE(other);
    other->SetInt("held", 1);
    ASSERT_TRUE(holder->BeginHoldLockForTest(false));
    std::vector<std::string> lines;
    engine::Log::SetSink([&](const std::string& line) { lines.push_back(line); });

    EXPECT_FALSE(other->SetInt("held", 2));
    EXPECT_EQ(other->GetInt("held"), 1); // a failed write leaves the value as stored
    // Only the first set counts; the refused one adds nothing.
    EXPECT_EQ(other->WriteCount(), 1);
    // One refused write gives exactly one log line, not one for each layer or attempt.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("locked"), std::string::npos) << lines[0];
    std::string error;
    EXPECT_NE(Prefs::Open(_path, &error), nullptr) << error; // readers still get in

    holder->EndHoldLockForTest();
    // The earlier failure leaves the handle usable, so the same call works once the lock is gone.
    EXPECT_TRUE(other->SetInt("held", 3));
    other.reset();
    holder.reset();
    auto reopened = OpenOrFail();
    ASSERT_TRUE(reopened);
    EXPECT_EQ(reopened->GetInt("held"), 3);
}

// The callback's result decides: true keeps the group, false undoes it, and WriteTogether passes
// the outcome on. Coins go from 100 to 250 in the kept group, to 999 and back to 250 in the one
// given up, and the 500 written just before the kill is never seen.
TEST_F(PrefsTest, WritesMadeTogetherReachTheFileAllOrNone) {
    {
        auto prefs = OpenOrFail();
        ASSERT_TRUE(prefs);
        prefs->SetInt("coins", 100);
        // Kept: both writes, and a nested group joins the outer one.
        EXPECT_TRUE(prefs->WriteTogether([&] {
            return prefs->SetInt("coins", 250) &&
                   prefs->WriteTogether([&] { return prefs->SetString("receipts", "[\"t1\"]"); });
        }));
        // Given up: the writes made so far are undone, on the file and in what the getters say.
        EXPECT_FALSE(prefs->WriteTogether([&] {
            prefs->SetInt("coins", 999);
            prefs->SetString("receipts", "[\"t1\",\"t2\"]");
            return false;
        }));
        // The getters must roll back too, or memory would say 999 while the file says 250.
        EXPECT_EQ(prefs->GetInt("coins"), 250);
        EXPECT_EQ(prefs->GetString("receipts"), "[\"t1\"]");
    }
    // A kill in the middle of a group leaves none of it.
    const int status = RunChild([this] {
        auto prefs = Prefs::Open(_path, nullptr);
        if (!prefs) _exit(1);
        prefs->WriteTogether([&] {
            prefs->SetInt("coins", 500);
            // The set has returned but the group is still open, so the next open must discard it.
            raise(SIGKILL);
            return true;
        });
        // Reached only if the signal did not end the process; the parent's WIFSIGNALED check would
        // then fail.
        _exit(2);
    });
    ASSERT_TRUE(WIFSIGNALED(status));
    auto prefs = OpenOrFail();
    ASSERT_TRUE(prefs);
    EXPECT_EQ(prefs->GetInt("coins"), 250);
    EXPECT_EQ(prefs->GetString("receipts"), "[\"t1\"]");
}

TEST_F(PrefsTest, AGroupFailsWholeWhileAnotherWriterHoldsTheLock) {
    auto holder = OpenOrFail();
    auto other = OpenOrFail();
    ASSERT_TRUE(holder && other);
    other->SetInt("coins", 1);
    ASSERT_TRUE(holder->BeginHoldLockForTest(false));
    engine::Log::SetSink([](const std::string&) {});
    // The && stops at the first refused set, and the group reports false. Neither key may change,
    // in this handle's memory either.
    EXPECT_FALSE(other->WriteTogether([&] { return other->SetInt("coins", 2) && other->SetString("r", "x"); }));
    EXPECT_EQ(other->GetInt("coins"), 1);
    EXPECT_FALSE(other->HasKey("r"));
    holder->EndHoldLockForTest();
    // A failed group must not leave a transaction open, or this later one could not succeed.
    EXPECT_TRUE(other->WriteTogether([&] { return other->SetInt("coins", 2); }));
    EXPECT_EQ(other->GetInt("coins"), 2);
}

TEST_F(PrefsTest, UnopenablePathIsAnError) {
    engine::Log::SetSink([](const std::string&) {});
    std::string error;
    // Opening does not create missing parent folders; it returns null and fills in the error.
    EXPECT_EQ(Prefs::Open(_dir.Path("missing/folder/prefs.db"), &error), nullptr);
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(Prefs::Open(_dir.Path(), &error), nullptr); // a folder
    EXPECT_FALSE(error.empty());
}

TEST_F(PrefsTest, NaNIsRefused) {
    auto prefs = OpenOrFail();
    ASSERT_TRUE(prefs);
    engine::Log::SetSink([](const std::string&) {});
    prefs->SetFloat("f", 1.0);
    // The refusal is reported through the result, and the earlier 1.0 stays in place.
    EXPECT_FALSE(prefs->SetFloat("f", std::nan("")));
    EXPECT_DOUBLE_EQ(prefs->GetFloat("f"), 1.0);
}

} // namespace
