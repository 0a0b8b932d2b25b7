// The cover driver: artwork per mode, the once-a-frame walk and upload, and the state PNG
// (format, round trip, and what it refuses).
#include <gtest/gtest.h>

#include <cstring>

#include "CoverTestSupport.h"
#include "engine/Image.h"
#include "engine/ImageCodec.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "model/GameSettings.h"
#include "picture/CircleDrawAnim.h"
#include "picture/PictureFadeController.h"
#include "picture/PrimitiveDrawer.h"

using GameMode = GameModeController::GameMode;

namespace {

engine::ImageRgba Art(int w, int h, uint8_t red) {
    engine::ImageRgba img;
    img.Width = w;
    img.Height = h;
    img.Pixels.assign(static_cast<size_t>(w) * h * 4, 255);
    for (size_t i = 0; i < img.Pixels.size(); i += 4) img.Pixels[i] = red;
    return img;
}

uint32_t Crc32(const std::string& bytes) {
    uint32_t c = 0xFFFFFFFFu;
    for (unsigned char b : bytes) {
        c ^= b;
        for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
    }
    return ~c;
}

// A PNG signature and IHDR chunk (valid CRC) that claim a size, followed by nothing useful.
std::string PngHeaderClaiming(uint32_t w, uint32_t h) {
    auto be = [](uint32_t v) {
        return std::string{static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
                           static_cast<char>(v)};
    };
    std::string body = "IHDR" + be(w) + be(h) + std::string("\x08\x06\x00\x00\x00", 5);
    return std::string("\x89PNG\r\n\x1a\n", 8) + be(13) + body + be(Crc32(body)) + std::string(64, '\0');
}

class CountingAnim : public IDrawAnim {
public:
    CountingAnim(int frames, std::function<void()> each = {}) : _left(frames), _each(std::move(each)) {}
    void Update(float) override {
        --_left;
        if (_each) _each();
    }
    bool IsComplete() const override { return _left <= 0; }

private:
    int _left;
    std::function<void()> _each;
};

struct PictureFade : ::testing::Test {
    engine::Node node{"Cover"};
    engine::Image& image = node.AddComponent<engine::Image>();
    GameModeController modes;
    int loads = 0;
    PictureFadeController fade{image, modes, [this](GameMode m) -> std::optional<engine::ImageRgba> {
                                   ++loads;
                                   if (m == GameMode::Puck) return std::nullopt; // missing art
                                   if (m == GameMode::Grid) return Art(16, 8, 9); // another size
                                   return Art(32, 24, static_cast<uint8_t>(static_cast<int>(m) * 20));
                               }};
    void SetUp() override { modes.SetMode(GameMode::Clicks); }
};

} // namespace

TEST_F(PictureFade, ClearShowsTheModesArtworkAndKeepsTheFirstSize) {
    fade.Clear();
    ASSERT_TRUE(fade.CoverTexture());
    EXPECT_EQ(image.GetSprite().Tex, fade.CoverTexture());
    EXPECT_EQ(fade.CoverWidth(), 32);
    EXPECT_EQ(fade.CoverHeight(), 24);
    EXPECT_EQ(fade.Pixels().OpenCount(), 0);
    auto tex = fade.CoverTexture();

    modes.SetMode(GameMode::Vacuum);
    fade.Clear();
    EXPECT_EQ(fade.CoverTexture(), tex); // one texture for the screen's life
    EXPECT_EQ(tex->Pixels()[0], 40);
    modes.SetMode(GameMode::Grid); // artwork of another size is fitted
    fade.Clear();
    EXPECT_EQ(fade.CoverWidth(), 32);
    EXPECT_EQ(tex->Pixels()[0], 9);
    modes.SetMode(GameMode::Puck); // no artwork: a plain opaque cover
    fade.Clear();
    EXPECT_EQ(tex->Pixels()[3], 255);
    const int loaded = loads;
    modes.SetMode(GameMode::Vacuum);
    fade.Clear();
    EXPECT_EQ(loads, loaded); // cached
}

TEST_F(PictureFade, DriverWalksOncePerFrameAndUploadsOnlyWhatChanged) {
    fade.Clear();
    auto tex = fade.CoverTexture();
    tex->ClearDirty();
    fade.Tick(0.02f);
    EXPECT_FALSE(tex->IsDirty()); // nothing pending: no upload

    std::vector<int> order;
    fade.AddAnim(std::make_unique<CountingAnim>(1, [&] { order.push_back(1); }));
    fade.AddAnim(std::make_unique<CountingAnim>(2, [&] { order.push_back(2); }));
    fade.AddAnim(std::make_unique<CircleDrawAnim>(fade.Pixels(), engine::Vec2{5, 2}, 3, 0, 0));
    fade.Tick(0.02f);
    EXPECT_EQ(order, (std::vector<int>{2, 1})); // last added first
    EXPECT_EQ(fade.PendingCount(), 1u);
    // The hole at the bottom rows 0..5 of the cover is the texture's last rows.
    ASSERT_TRUE(tex->IsDirty());
    EXPECT_EQ(tex->DirtyFirstRow(), 24 - 1 - 5);
    EXPECT_EQ(tex->DirtyLastRow(), 23);
    EXPECT_EQ(tex->Pixels()[(23 * 32 + 5) * 4 + 3], 0);
    fade.Tick(0.02f);
    EXPECT_EQ(fade.PendingCount(), 0u);

    // An animation that drops everything, or adds another, while the walk runs.
    fade.AddAnim(std::make_unique<CountingAnim>(3, [&] { fade.HideImage(); }));
    fade.AddAnim(std::make_unique<CountingAnim>(3));
    fade.Tick(0.02f);
    EXPECT_EQ(fade.PendingCount(), 0u);
    fade.AddAnim(std::make_unique<CountingAnim>(1, [&] { fade.AddAnim(std::make_unique<CountingAnim>(1)); }));
    fade.Tick(0.02f);
    EXPECT_EQ(fade.PendingCount(), 1u);
    fade.HideImage();
    EXPECT_EQ(fade.PendingCount(), 0u);
}

TEST_F(PictureFade, StateIsAStandardPngTopRowFirstAndRestoresTheOpenShare) {
    EXPECT_EQ(fade.GetTextureState(), ""); // no cover yet
    EXPECT_FALSE(fade.SetTextureState("x"));
    fade.Clear();
    PixelBuffer& px = fade.Pixels();
    PrimitiveDrawer::AlphaRectangle(px, 0, 3, 0, 31, 0); // bottom four rows open
    px.SetPixelAlpha(2, 23, 100);                         // top row, partly
    // A hole still growing is finished before saving.
    fade.AddAnim(std::make_unique<CircleDrawAnim>(px, engine::Vec2{16, 12}, 4, 0, 10.f));
    const std::string png = fade.GetTextureState();
    EXPECT_EQ(fade.PendingCount(), 0u);
    ASSERT_GT(png.size(), 33u);
    EXPECT_EQ(png.substr(1, 3), "PNG");
    EXPECT_EQ(static_cast<uint8_t>(png[24]), 8);  // bit depth
    EXPECT_EQ(static_cast<uint8_t>(png[25]), 6);  // RGBA
    EXPECT_EQ(static_cast<uint8_t>(png[28]), 0);  // not interlaced
    auto decoded = engine::DecodePng(png);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->Width, 32);
    EXPECT_EQ(decoded->Height, 24);
    EXPECT_EQ(decoded->Pixels[2 * 4 + 3], 100);                // first PNG row = cover's top row
    EXPECT_EQ(decoded->Pixels[(23 * 32 + 7) * 4 + 3], 0);     // last PNG row = cover's bottom row
    EXPECT_EQ(decoded->Pixels[(23 * 32 + 7) * 4 + 0], 0);     // colour of the Clicks artwork kept
    EXPECT_EQ(px.GetPixelAlpha(16, 12), 0);
    const int open = px.OpenCount();

    engine::Node other{"Cover2"};
    auto& img2 = other.AddComponent<engine::Image>();
    PictureFadeController again(img2, modes, [](GameMode) { return Art(32, 24, 0); });
    again.Clear();
    ASSERT_TRUE(again.SetTextureState(png));
    EXPECT_EQ(again.Pixels().OpenCount(), open);
    EXPECT_FLOAT_EQ(again.Pixels().OpenArea(), static_cast<float>(open) / (32 * 24));
    EXPECT_EQ(again.CoverTexture()->PixelVector(), fade.CoverTexture()->PixelVector());
}

TEST_F(PictureFade, StateOfAnotherSizeOrNotAPngIsRefusedAndLogged) {
    fade.Clear();
    PrimitiveDrawer::FillAll(fade.Pixels(), 0);
    fade.Pixels().UpdateTexture();
    std::vector<std::string> logged;
    engine::Log::SetSink([&](const std::string& line) { logged.push_back(line); });
    const std::string wrongSize = engine::EncodePng(Art(24, 32, 1));
    std::string good = engine::EncodePng(Art(32, 24, 1));
    std::string truncated = good.substr(0, good.size() - 20);
    std::string corrupt = good;
    corrupt[corrupt.size() / 2] ^= 0x55;
    // A header that claims a huge image: refused from the header, nothing decoded.
    const std::string huge = PngHeaderClaiming(30000, 30000);
    ASSERT_TRUE(engine::ReadPngSize(huge));
    for (const std::string& bad : {wrongSize, std::string("not a png at all"), truncated, corrupt, huge}) {
        logged.clear();
        EXPECT_FALSE(fade.SetTextureState(bad));
        EXPECT_FALSE(logged.empty());
        EXPECT_EQ(fade.Pixels().OpenCount(), 32 * 24); // left as it was
    }
    engine::Log::SetSink(nullptr);
    EXPECT_FALSE(fade.SetTextureState(""));
}
