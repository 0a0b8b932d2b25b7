// A pooled pack card that is recycled for another pack while its old icon is still on the
// way: the late picture must never land on the card that now shows the other pack.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

#include "engine/Image.h"
#include "engine/ImageCodec.h"
#include "engine/MainThreadDispatcher.h"
#include "engine/Node.h"
#include "engine/Runtime.h"
#include "engine/SceneManager.h"
#include "engine/WebClient.h"
#include "packs/ImageCacheController.h"
#include "packs/Pack.h"
#include "packs/PackTestSupport.h"
#include "packs/PackView.h"
#include "support/LocalHttpServer.h"
#include "support/WaitFor.h"
#include "ui/ColorsPaletteController.h"
#include "ui/UiBuilder.h"

namespace {

std::string Png(int side, uint8_t shade) {
    engine::ImageRgba image;
    image.Width = image.Height = side;
    image.Pixels.assign(static_cast<size_t>(side) * side * 4, shade);
    return engine::EncodePng(image);
}

class RecycledCardTest : public pack_test::PackFixture {
protected:
    RecycledCardTest() : Web(Dispatcher) {}

    void SetUp() override {
        pack_test::PackFixture::SetUp();
        std::string error;
        Runtime = engine::Runtime::Create(engine::RuntimeOptions{}, &error);
        ASSERT_TRUE(Runtime) << error;
        Runtime->Scenes().Load("main", {[this](engine::Node& root) {
            Root = &root.AddChild("Main");
            Root->Stretch();
        }});
        ASSERT_NE(Root, nullptr);
        auto& palette = Root->AddComponent<ColorsPaletteController>();
        Ui = std::make_unique<UiBuilder>(palette);
        ImageCacheController::Options options;
        options.CacheDir = Dir.Path("data/LocalCache");
        options.IconsDir = Dir.Path("res/Icons");
        options.TimeoutSeconds = 5;
        engine::Files::MakeDirs(options.IconsDir);
        engine::Files::WriteFileAtomic(engine::Files::JoinPath(options.IconsDir, "food.png"), Png(8, 90));
        Cache = std::make_unique<ImageCacheController>(&Web, options);
        Cache->Start();
        Card = &PackView::Build(*Root, *Ui, {300, 360});
        Card->ImageCache = Cache.get();
    }
    void TearDown() override {
        Card = nullptr;
        Cache.reset();
        Runtime.reset();
        pack_test::PackFixture::TearDown();
    }

    std::unique_ptr<Pack> MakePack(const std::string& id, const std::string& icon) {
        Pack::Info info;
        info.Id = id;
        info.UrlIcon = icon;
        info.DictionaryTitle = {{"en", "Title " + id}};
        return std::make_unique<Pack>(info, *Save);
    }
    // The card as the pool hands it out again: cleared, then filled for its next pack.
    void Recycle(Pack& next) {
        Card->DefaultValue();
        Card->FillPack(next);
    }
    // Lets the web answers reach the main thread until done() holds.
    bool Until(const std::function<bool()>& done, double seconds = glimmo_test::SafetyLimitSeconds) {
        return done() || glimmo_test::WaitFor(done, [this] { Dispatcher.RunPending(); }, seconds);
    }
    // The picture the cache now holds for an address (invalid when it holds none).
    engine::Sprite Cached(const std::string& url) {
        engine::Sprite sprite;
        if (Cache->Has(url)) Cache->LoadSpriteCache(url, [&](const engine::Sprite& s, bool) { sprite = s; });
        return sprite;
    }
    const std::shared_ptr<engine::Texture>& Shown() const { return Card->Icon->GetSprite().Tex; }

    engine::MainThreadDispatcher Dispatcher;
    engine::WebClient Web;
    LocalHttpServer Server;
    std::unique_ptr<engine::Runtime> Runtime;
    engine::Node* Root = nullptr;
    std::unique_ptr<UiBuilder> Ui;
    std::unique_ptr<ImageCacheController> Cache;
    PackView* Card = nullptr;
};

// Pack B's icon in its three forms: built in (answered at once), already cached (at once),
// and another slow download that arrives after A's.
TEST_F(RecycledCardTest, LatePictureOfTheOldPackNeverLands) {
    Server.ServeDelayed("/icons/b_slow.png", Png(16, 60), 0.8);
    Server.Serve("/icons/b_cached.png", Png(16, 120));
    const std::string urlSlow = Server.Url("/icons/b_slow.png");
    const std::string urlCached = Server.Url("/icons/b_cached.png");
    Cache->LoadSpriteCache(urlCached, {});
    ASSERT_TRUE(Until([&] { return Cache->Has(urlCached); }));

    struct Case {
        const char* Name; // also in A's address, so each case waits for A anew
        std::string IconB;
        bool BArrivesLater;
    } cases[] = {{"builtin", "food", false}, {"cached", urlCached, false}, {"slow", urlSlow, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::string pathA = std::string("/icons/a_") + c.Name + ".png";
        Server.ServeDelayed(pathA, Png(16, 200), 0.4);
        auto packA = MakePack("a", Server.Url(pathA));
        auto packB = MakePack("b", c.IconB);
        Card->FillPack(*packA);
        ASSERT_EQ(Cache->RunningCount(), 1u);
        Recycle(*packB);
        ASSERT_EQ(Card->CurrentPack(), packB.get());
        const auto beforeLate = Shown();

        ASSERT_TRUE(Until([&] { return Cached(packA->UrlIcon()).Valid(); })) << "A's picture never came";
        const engine::Sprite late = Cached(packA->UrlIcon());
        Dispatcher.RunPending();
        EXPECT_NE(Shown(), late.Tex) << "A's picture landed on B's card";
        if (!c.BArrivesLater) {
            EXPECT_EQ(Shown(), beforeLate); // B's own icon stays untouched
            EXPECT_TRUE(Shown() != nullptr);
        } else {
            ASSERT_TRUE(Until([&] { return Cached(urlSlow).Valid(); })) << "B's picture never came";
            Dispatcher.RunPending();
            EXPECT_EQ(Shown(), Cached(urlSlow).Tex); // B's own late picture does land
        }
        Card->DefaultValue();
    }
}

// Recycled away and back to the same pack before the picture comes: the picture belongs to
// the card again and lands once.
TEST_F(RecycledCardTest, BackToTheSamePackTheLatePictureLands) {
    Server.ServeDelayed("/icons/a.png", Png(16, 200), 0.3);
    auto packA = MakePack("a", Server.Url("/icons/a.png"));
    auto packB = MakePack("b", "food");
    Card->FillPack(*packA);
    Recycle(*packB);
    Recycle(*packA);
    ASSERT_TRUE(Until([&] { return Cached(packA->UrlIcon()).Valid(); }));
    Dispatcher.RunPending();
    EXPECT_EQ(Shown(), Cached(packA->UrlIcon()).Tex);
}

} // namespace
