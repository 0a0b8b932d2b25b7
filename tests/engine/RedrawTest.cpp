// The window's frame loop draws a frame only when something visible changed, and the batched
// drawing path puts nine-slice images together without seams.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/Image.h"
#include "engine/Node.h"
#include "engine/NodeTweens.h"
#include "engine/Runtime.h"
#include "engine/SceneManager.h"
#include "engine/Text.h"
#include "engine/Texture.h"

using namespace engine;

namespace {

constexpr double Frame = 1.0 / 45;

class Redraw : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        runtime = Runtime::Create(RuntimeOptions{}, &error);
        ASSERT_TRUE(runtime) << error;
        runtime->SetRedrawOnlyOnChange(true);
        cover = Texture::Create(64, 64);
        runtime->Scenes().Load("redraw", {[this](Node& root) {
            Node& picture = root.AddChild("Picture");
            picture.SetAnchor({0.5f, 0.5f});
            picture.SetSize({256, 256});
            picture.AddComponent<Image>(Sprite::Whole(cover));
            moving = &root.AddChild("Moving");
            moving->SetAnchor({0.5f, 0.2f});
            moving->SetSize({80, 40});
            moving->AddComponent<Image>(Color(0.2f, 0.6f, 1.f));
        }});
        runtime->Step(Frame);
    }

    // Runs one frame of logic and drawing; true when it reached the output.
    bool Next() {
        runtime->Step(Frame);
        return runtime->Render();
    }

    std::unique_ptr<Runtime> runtime;
    std::shared_ptr<Texture> cover;
    Node* moving = nullptr;
};

TEST_F(Redraw, AnIdleScreenIsDrawnOnceAndAChangeDrawsAgain) {
    EXPECT_TRUE(Next());
    EXPECT_FALSE(Next());
    EXPECT_FALSE(Next());
    const uint64_t drawn = runtime->FramesDrawn();

    // New cover pixels: the band is uploaded and the frame shown, once.
    cover->Pixels()[(10 * 64 + 10) * 4 + 3] = 255;
    cover->MarkRowsDirty(10, 10);
    EXPECT_TRUE(Next());
    EXPECT_FALSE(Next());

    // Pixels uploaded outside a frame (ahead of time) still count as a change.
    cover->Pixels()[(20 * 64 + 10) * 4 + 3] = 255;
    cover->MarkRowsDirty(20, 20);
    runtime->GetBackend().PrepareTexture(*cover);
    EXPECT_TRUE(Next());
    EXPECT_FALSE(Next());

    // A node moved by hand, then put back where the shown frame has it: both are drawn.
    const Vec2 at = moving->AnchoredPosition();
    moving->SetAnchoredPosition(at + Vec2{3, 0});
    EXPECT_TRUE(Next());
    moving->SetAnchoredPosition(at);
    EXPECT_TRUE(Next());
    EXPECT_FALSE(Next());
    EXPECT_EQ(runtime->FramesDrawn(), drawn + 4);
}

TEST_F(Redraw, ARunningTweenIsDrawnEveryFrameUntilItEnds) {
    Next();
    tw::Move(*moving, moving->AnchoredPosition() + Vec2{0, 200}, 0.5f);
    int drawn = 0, frames = 0;
    for (; frames < 22; ++frames) drawn += Next() ? 1 : 0;
    EXPECT_EQ(drawn, frames);
    for (int i = 0; i < 10; ++i) Next();
    EXPECT_FALSE(Next());

    // A fade of the colour alone (no move) is a change too.
    tw::Fade(*moving->GetComponent<Image>(), 0.3f, 0.2f);
    EXPECT_TRUE(Next());
    EXPECT_TRUE(Next());
}

TEST_F(Redraw, AScreenshotIsDrawnEvenWhenNothingChanged) {
    Next();
    cover->PixelVector().assign(cover->PixelVector().size(), 255);
    cover->MarkDirty();
    Next();
    const uint64_t before = runtime->FramesDrawn();
    auto shot = runtime->Capture();
    ASSERT_TRUE(shot);
    EXPECT_EQ(runtime->FramesDrawn(), before + 1);
    // The centre of the screen shows the white cover, not a cleared output.
    const uint8_t* p = &shot->Pixels[(static_cast<size_t>(shot->Height / 2) * shot->Width + shot->Width / 2) * 4];
    EXPECT_EQ(p[0], 255);
    EXPECT_EQ(p[1], 255);
    EXPECT_EQ(p[2], 255);
}

// A half-transparent nine-slice panel at a fractional place and size: a gap between two
// patches would show the black behind, an overlap would be blended twice and come out brighter.
TEST(BatchedDrawing, NineSlicePatchesMeetWithoutSeams) {
    for (RenderContext::Path path : {RenderContext::Path::Batched, RenderContext::Path::Geometry}) {
        std::string error;
        auto runtime = Runtime::Create(RuntimeOptions{}, &error);
        ASSERT_TRUE(runtime) << error;
        runtime->SetDrawPath(path);
        runtime->Scenes().Load("panel", {[](Node& root) {
            Node& panel = root.AddChild("Panel");
            panel.SetAnchor({0.5f, 0.5f});
            panel.SetAnchoredPosition({0.37f, 0.61f});
            panel.SetSize({401.3f, 211.7f});
            panel.AddComponent<Image>(Sprite::Sliced(Texture::RoundedRect(64, 16), 16), Color(1, 0, 0, 0.5f));
        }});
        runtime->Step(Frame);
        auto shot = runtime->Capture();
        ASSERT_TRUE(shot);
        auto red = [&](int x, int y) { return shot->Pixels[(static_cast<size_t>(y) * shot->Width + x) * 4]; };
        const int cx = shot->Width / 2, cy = shot->Height / 2;
        const int expected = red(cx, cy);
        EXPECT_NEAR(expected, 128, 2);
        // Across the middle row and column, through every patch edge, well inside the corners.
        for (int x = cx - 140; x <= cx + 140; ++x) ASSERT_NEAR(red(x, cy), expected, 1) << "x " << x;
        for (int y = cy - 70; y <= cy + 70; ++y) ASSERT_NEAR(red(cx, y), expected, 1) << "y " << y;
    }
}

} // namespace
