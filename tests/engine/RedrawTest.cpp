// The window's frame loop draws a frame only when something visible changed, and the batched
// drawing path puts nine-slice images together without seams.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/CanvasGroup.h"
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

// The output keeps the last frame, so a change is drawn again only where it shows: the damaged
// part, grown over whole stretched copies, cut exactly. Every such frame must come out as the
// same frame drawn whole would, whatever changed: new rows of a stretched texture under a
// half-transparent panel, a stretched image that a clip cuts, a move, a fade, a node hidden.
TEST(PartialRedraw, EveryChangeComesOutAsTheWholeFrameWould) {
    std::string error;
    auto runtime = Runtime::Create(RuntimeOptions{}, &error);
    ASSERT_TRUE(runtime) << error;
    auto cover = Texture::Create(97, 61);
    for (size_t i = 0; i < cover->PixelVector().size(); ++i) cover->PixelVector()[i] = static_cast<uint8_t>(i * 7 % 251);
    for (size_t i = 3; i < cover->PixelVector().size(); i += 4) cover->PixelVector()[i] = 255;
    cover->MarkDirty();
    auto stripes = Texture::Create(40, 40);
    for (size_t i = 0; i < stripes->PixelVector().size(); ++i) stripes->PixelVector()[i] = static_cast<uint8_t>(i * 13 % 256);
    stripes->MarkDirty();
    Node* moving = nullptr;
    Node* panel = nullptr;
    runtime->Scenes().Load("layers", {[&](Node& root) {
        root.AddComponent<Image>(Color(0.9f, 0.85f, 0.95f));
        Node& picture = root.AddChild("Picture");
        picture.SetAnchor({0.5f, 0.5f});
        picture.SetSize({301.3f, 187.6f});
        picture.AddComponent<Image>(Sprite::Whole(cover), Color(0.9f, 0.95f, 1.f));
        // A window whose clip cuts a stretched image on three sides.
        Node& window = root.AddChild("Window");
        window.SetAnchor({0.3f, 0.7f});
        window.SetSize({151.7f, 93.2f});
        window.AddComponent<RectClip>();
        Node& inside = window.AddChild("Inside");
        inside.SetAnchoredPosition({23.4f, -11.3f});
        inside.SetSize({203.9f, 131.1f});
        inside.AddComponent<Image>(Sprite::Whole(stripes), Color(1, 1, 1, 0.8f));
        panel = &root.AddChild("Panel");
        panel->SetAnchor({0.5f, 0.45f});
        panel->SetSize({263.3f, 121.7f});
        panel->AddComponent<Image>(Sprite::Sliced(Texture::RoundedRect(64, 16), 16), Color(0.2f, 0.3f, 1, 0.5f));
        moving = &root.AddChild("Moving");
        moving->SetAnchor({0.5f, 0.2f});
        moving->SetSize({80, 40});
        moving->AddComponent<Image>(Color(0.2f, 0.6f, 1.f));
    }});
    runtime->Step(Frame);
    ASSERT_TRUE(runtime->Capture());
    auto check = [&](const std::string& change) -> ImageRgba {
        runtime->Step(Frame);
        auto partial = runtime->Capture();
        const int partialCalls = runtime->LastDrawCalls();
        runtime->GetBackend().InvalidateOutput();
        auto whole = runtime->Capture();
        if (!partial || !whole) {
            ADD_FAILURE() << change << ": no capture";
            return {};
        }
        size_t differ = 0, first = 0;
        for (size_t i = 0; i < whole->Pixels.size(); ++i)
            if (partial->Pixels[i] != whole->Pixels[i] && differ++ == 0) first = i / 4;
        EXPECT_EQ(differ, 0u) << change << ": first at x " << first % static_cast<size_t>(whole->Width) << " y "
                              << first / static_cast<size_t>(whole->Width);
        EXPECT_LT(partialCalls, runtime->LastDrawCalls()) << change << ": drawn in part";
        return *partial;
    };
    const ImageRgba before = check("nothing");
    for (int row : {0, 7, 30, 60}) {
        for (int x = 0; x < cover->Width(); ++x) cover->Pixels()[(row * cover->Width() + x) * 4] ^= 0x5a;
        cover->MarkRowsDirty(row, row);
        check("cover row " + std::to_string(row));
    }
    const ImageRgba rows = check("nothing again");
    EXPECT_NE(rows.Pixels, before.Pixels) << "the new cover rows show";
    for (int y : {0, 15, 39}) {
        for (int x = 0; x < stripes->Width(); ++x) stripes->Pixels()[(y * stripes->Width() + x) * 4 + 1] ^= 0xff;
        stripes->MarkRowsDirty(y, y);
        check("clipped stripes row " + std::to_string(y));
    }
    moving->SetAnchoredPosition(moving->AnchoredPosition() + Vec2{37.3f, 121.1f});
    check("moved over the picture");
    // The kept stretched images (a clip's cut one too) give the pixels of plain copies.
    runtime->SetDrawPath(RenderContext::Path::Plain);
    auto plain = runtime->Capture();
    runtime->SetDrawPath(RenderContext::Path::Batched);
    auto batched = runtime->Capture();
    ASSERT_TRUE(plain && batched);
    EXPECT_TRUE(plain->Pixels == batched->Pixels) << "kept stretches differ from plain copies";
    panel->GetComponent<Image>()->SetColor(Color(1, 0.3f, 0.2f, 0.7f));
    check("panel colour");
    panel->SetActive(false);
    check("panel hidden");
    cover->MarkDirty();
    check("whole cover uploaded");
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
