// The pack picture cache against a loopback server: cache names, one download for many
// requests, the disk cache across runs, refusal of bytes that are not pictures.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine/Files.h"
#include "engine/ImageCodec.h"
#include "engine/MainThreadDispatcher.h"
#include "engine/TempDir.h"
#include "engine/WebClient.h"
#include "packs/ImageCacheController.h"
#include "support/LocalHttpServer.h"
#include "support/WaitFor.h"

namespace {

// A square picture of one colour with four bytes per pixel: side 8 gives 256 bytes. The contents
// do not matter, only that it decodes.
std::string Png(int side) {
    engine::ImageRgba image;
    image.Width = image.Height = side;
    image.Pixels.assign(static_cast<size_t>(side) * side * 4, 200);
    return engine::EncodePng(image);
}

// A name is the last two pieces of the address joined without a separator, split at slashes and
// backslashes alike: .../icons/animals.png becomes iconsanimals.png. With just one or two pieces
// the last is used alone, so a/b.png gives b.png. The host is not part of the name when the path
// is long enough, so two hosts can share one cached file. Names that are empty, "." or "..", or
// that contain a character such as "?", are not stored.
TEST(ImageCacheNameTest, NamesFromAddresses) {
    struct Case {
        const char* Url;
        const char* Name;
        bool Storable;
    } cases[] = {
        {"https://cdn.example.com/icons/animals.png", "iconsanimals.png", true},
        {"https://other.host/v2/icons/animals.png", "iconsanimals.png", true},
        {"http://a\\b\\c.png", "bc.png", true},
        {"animals.png", "animals.png", true},
        {"a/b.png", "b.png", true},
        {"https://cdn.example.com/icons/", "icons", true},
        {"https://cdn.example.com//", "", false},
        {"https://cdn.example.com/./.", "..", false},
        {"https://cdn.example.com/x/.", "x.", true},
        {"https://h/a/b.png?v=1", "ab.png?v=1", false},
        {"", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Url);
        EXPECT_EQ(ImageCacheController::CacheName(c.Url), c.Name);
        EXPECT_EQ(ImageCacheController::IsStorableName(c.Name), c.Storable);
    }
    EXPECT_FALSE(ImageCacheController::IsStorableName("."));
    EXPECT_FALSE(ImageCacheController::IsStorableName(".."));
}

class ImageCacheTest : public ::testing::Test {
protected:
    // Only the icon folder is created here, with one built-in icon; a test that needs files in the
    // cache folder beforehand makes it itself.
    ImageCacheTest() : Web(Dispatcher) {
        Options.CacheDir = Dir.Path("LocalCache");
        Options.IconsDir = Dir.Path("Icons");
        Options.TimeoutSeconds = 0.5;
        engine::Files::MakeDirs(Options.IconsDir);
        engine::Files::WriteFileAtomic(engine::Files::JoinPath(Options.IconsDir, "animals.png"), Png(8));
    }
    // Runs the dispatcher between checks, because the results of downloads are delivered through
    // it on this thread.
    bool Until(const std::function<bool()>& done, double seconds = glimmo_test::SafetyLimitSeconds) {
        return done() || glimmo_test::WaitFor(done, [this] { Dispatcher.RunPending(); }, seconds);
    }
    // Unlike Until, this waits out the full time, to show that no late callback follows.
    void Settle(double seconds = 0.3) {
        auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < end) {
            Dispatcher.RunPending();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }

    glimmo_test::TempDir Dir;
    // Must stay above Web: members are built in this order and Web takes the dispatcher in its
    // constructor.
    engine::MainThreadDispatcher Dispatcher;
    engine::WebClient Web;
    LocalHttpServer Server;
    ImageCacheController::Options Options;
};

TEST_F(ImageCacheTest, TwoRequestsShareOneDownloadAndTheDiskCacheServesTheNextRun) {
    Server.Serve("/icons/nature.png", Png(16));
    int finals = 0, pending = 0;
    {
        ImageCacheController cache(&Web, Options);
        cache.Start();
        // The callback may come twice: first with load set while the picture is on its way, then
        // with the final sprite.
        auto count = [&](const engine::Sprite& s, bool load) {
            if (load) ++pending;
            else if (s.Valid()) ++finals;
        };
        cache.LoadSpriteCache(Server.Url("/icons/nature.png"), count);
        cache.LoadSpriteCache(Server.Url("/icons/nature.png"), count);
        // Both callers are told of the wait before LoadSpriteCache returns, so no dispatcher run
        // is needed yet.
        EXPECT_EQ(pending, 2);
        ASSERT_TRUE(Until([&] { return finals == 2; }));
        EXPECT_EQ(Server.RequestCount("/icons/nature.png"), 1);
        EXPECT_TRUE(engine::Files::Exists(engine::Files::JoinPath(Options.CacheDir, "iconsnature.png")));
    }
    // Next run: at once, without a request, also from another host with the same last pieces.
    ImageCacheController cache(&Web, Options);
    // The first cache object is gone, so the picture can come only from the disk, which Start
    // reads in.
    cache.Start();
    bool now = false;
    // The last two pieces are again icons and nature.png, so the name matches the stored file;
    // "elsewhere" and the host play no part.
    cache.LoadImageUrlOrLocale("http://127.0.0.1:1/elsewhere/icons/nature.png",
                               [&](const engine::Sprite& s, bool load) { now = !load && s.Valid(); });
    // Checked without running the dispatcher, so the sprite must have been delivered inside the
    // call.
    EXPECT_TRUE(now);
    EXPECT_EQ(Server.RequestCount("/icons/nature.png"), 1);
}

TEST_F(ImageCacheTest, BuiltInIconNeedsNoRequest) {
    ImageCacheController cache(&Web, Options);
    bool got = false, missing = true;
    // A bare name is looked up as a .png in the icon folder, and works here without Start having
    // been called.
    cache.LoadImageUrlOrLocale("animals", [&](const engine::Sprite& s, bool load) { got = !load && s.Valid(); });
    cache.LoadImageUrlOrLocale("../animals", [&](const engine::Sprite& s, bool load) { missing = !load && !s.Valid(); });
    EXPECT_TRUE(got);
    EXPECT_TRUE(missing);
    EXPECT_EQ(Server.RequestCount(), 0);
}

TEST_F(ImageCacheTest, OnlyPicturesAreKeptAndBadNamesNeverBecomeFiles) {
    Server.Serve("/icons/broken.png", "<html>not a picture</html>");
    Server.Serve("/x/.", Png(4));
    Server.ServeDelayed("/icons/slow.png", Png(4), 3);
    engine::Files::MakeDirs(Options.CacheDir);
    // The name is acceptable but the bytes are no picture. It is written before Start, which has
    // to delete it and leave it out of the count.
    engine::Files::WriteFileAtomic(engine::Files::JoinPath(Options.CacheDir, "junk.png"), "garbage");
    ImageCacheController cache(&Web, Options);
    cache.Start();
    EXPECT_EQ(cache.CachedCount(), 0u);
    EXPECT_FALSE(engine::Files::Exists(engine::Files::JoinPath(Options.CacheDir, "junk.png")));

    int finals = 0;
    auto count = [&](const engine::Sprite&, bool load) { finals += load ? 0 : 1; };
    cache.LoadSpriteCache(Server.Url("/icons/broken.png"), count);
    cache.LoadSpriteCache(Server.Url("/icons/slow.png"), count);
    cache.LoadSpriteCache("file:///etc/passwd", count); // answered at once, final and empty
    // Only the refused file address has answered so far; the two downloads have merely reported
    // that they are loading.
    EXPECT_EQ(finals, 1);
    // Waits on the running count and not on the callbacks, because a failed download never makes a
    // final call. The slow picture ends at the 0.5 second timeout, well before its 3 second delay.
    ASSERT_TRUE(Until([&] { return cache.RunningCount() == 0; }));
    Settle();
    EXPECT_EQ(finals, 1); // a failure keeps the caller's default image
    EXPECT_FALSE(engine::Files::Exists(engine::Files::JoinPath(Options.CacheDir, "iconsbroken.png")));
    EXPECT_FALSE(engine::Files::Exists(engine::Files::JoinPath(Options.CacheDir, "iconsslow.png")));
    EXPECT_EQ(cache.CachedCount(), 0u);
}

} // namespace
