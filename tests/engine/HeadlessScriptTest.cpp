// The headless game driven by a script: taps reach buttons, screenshots show what changed,
// and bad scripts stop with a message.
#include <gtest/gtest.h>

#include <array>
#include <chrono>

#include "engine/Files.h"
#include "engine/Image.h"
#include "engine/ImageCodec.h"
#include "engine/Node.h"
#include "engine/Runtime.h"
#include "engine/SceneManager.h"
#include "engine/ScriptRunner.h"
#include "engine/TempDir.h"
#include "engine/Text.h"
#include "tools/showcase/EngineShowcase.h"

using namespace engine;

namespace {

// Gives a test its own headless runtime with the showcase scene loaded. Run may be called several
// times on it, and what one script changed is still there for the next.
class HeadlessScript : public ::testing::Test {
protected:
    void SetUp() override {
        RuntimeOptions o;
        o.Headless = true;
        std::string error;
        runtime = Runtime::Create(o, &error);
        // Stops before the scene is loaded; without a runtime the next line would use a null
        // pointer.
        ASSERT_TRUE(runtime) << error;
        runtime->Scenes().Load("showcase", {[](Node& root) { EngineShowcase::Build(root); }});
    }
    // Makes a new runner for the script and returns its exit code: 0 when the script ran through,
    // 1 when a line was refused. The screenshots go to the test's own folder. The error text is
    // copied out because the runner is gone when Run returns.
    int Run(const std::string& script, std::string* error = nullptr) {
        ScriptRunner runner(*runtime, dir.Path());
        runner.LoadText(script);
        int code = runner.RunHeadless(60);
        if (error) *error = runner.Error();
        return code;
    }
    // Mean colour of a block of output pixels around a canvas point.
    static std::array<int, 3> ColourAt(const ImageRgba& img, Vec2 pixel) {
        // Averages a 7 by 7 block, 49 pixels, so one odd pixel cannot decide the result. The point
        // must lie at least 3 pixels inside the picture, since the indexes are not checked. Alpha
        // is left out.
        long sum[3] = {0, 0, 0};
        int n = 0;
        for (int dy = -3; dy <= 3; ++dy)
            for (int dx = -3; dx <= 3; ++dx) {
                int x = static_cast<int>(pixel.x) + dx, y = static_cast<int>(pixel.y) + dy;
                const uint8_t* p = &img.Pixels[(static_cast<size_t>(y) * img.Width + x) * 4];
                for (int k = 0; k < 3; ++k) sum[k] += p[k];
                ++n;
            }
        return {static_cast<int>(sum[0] / n), static_cast<int>(sum[1] / n), static_cast<int>(sum[2] / n)};
    }
    glimmo_test::TempDir dir;
    std::unique_ptr<Runtime> runtime;
};

} // namespace

TEST_F(HeadlessScript, TapChangesTheButtonAndTheScreenshotShowsIt) {
    // The waits give frames time to pass before each shot; the second one lets the change caused
    // by the tap reach the screen. Script paths start below "Scene", while the lookup from the
    // canvas further down has to name it.
    ASSERT_EQ(Run("wait 0.2\nshot before.png\ntap Showcase/Button\nwait 0.5\nshot after.png\n"), 0);
    auto before = LoadImageFile(dir.Path("before.png"));
    auto after = LoadImageFile(dir.Path("after.png"));
    ASSERT_TRUE(before && after);
    EXPECT_EQ(before->Width, 540);
    EXPECT_EQ(before->Height, 960);
    Node* button = runtime->Canvas().Find("Scene/Showcase/Button");
    ASSERT_NE(button, nullptr);
    // Sample the button's fill beside its label.
    Rect b = button->CanvasBounds();
    // Bounds are in canvas units and the picture is in output pixels, so the point has to be
    // converted. It lies 20 units in from the left edge at half height.
    Vec2 px = runtime->CanvasToOutput({b.x + 20, b.Center().y});
    auto c0 = ColourAt(*before, px), c1 = ColourAt(*after, px);
    EXPECT_GT(c0[1], c0[0]);  // green before
    EXPECT_GT(c1[0], c1[1]);  // orange after the tap
    EXPECT_EQ(button->Find("Label")->GetComponent<Text>()->GetText(), "Tapped 1×");
}

TEST_F(HeadlessScript, BadScriptsStopWithAClearMessage) {
    struct Case {
        const char* script;
        const char* message;
    } cases[] = {
        {"tap Showcase/Nothing\n", "no element at 'Showcase/Nothing'"},
        {"wait soon\n", "not a number"},
        {"jump\n", "unknown command"},
        {"set nothing.here yes\n", "nothing to set"},
        {"shot ../escape.png\n", "plain file name"},
        {"up\n", "no pointer is held"},
        {"wait-real -1\n", "from 0 to 86400"},
        {"wait-real inf\n", "from 0 to 86400"},
    };
    // The cases share one runtime, so a refused script must leave it fit to run the next.
    for (const auto& c : cases) {
        std::string error;
        EXPECT_EQ(Run(c.script, &error), 1) << c.script;
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
        EXPECT_NE(error.find("line 1"), std::string::npos) << error;
    }
}

TEST_F(HeadlessScript, InactiveOrCoveredElementsCannotBeTapped) {
    Node* button = runtime->Canvas().Find("Scene/Showcase/Button");
    button->SetActive(false);
    std::string error;
    EXPECT_EQ(Run("tap Showcase/Button\n", &error), 1);
    EXPECT_NE(error.find("not active"), std::string::npos) << error;
    // Active again, so the next refusal can come only from the cover.
    button->SetActive(true);

    // Added to the scene after the button and stretched over its parent, so it lies on top. It is
    // only 30 percent opaque, but what you can see through still takes the press, and the error
    // names it.
    Node& cover = runtime->Scenes().Current().AddChild("Cover");
    cover.Stretch();
    cover.AddComponent<Image>(Color(0, 0, 0, 0.3f));
    EXPECT_EQ(Run("tap Showcase/Button\n", &error), 1);
    EXPECT_NE(error.find("'Cover' would receive the press"), std::string::npos) << error;
}

TEST_F(HeadlessScript, WaitStepsGameTimeAndEndsNormally) {
    double before = runtime->Time().RealTime;
    EXPECT_EQ(Run("# comment only line\nwait 2.5 # trailing comment\n"), 0);
    // Time moves in whole frames, so the wait may miss 2.5 s by a part of one; 1/45 s, about 0.022
    // s, is allowed for that.
    EXPECT_NEAR(runtime->Time().RealTime - before, 2.5, 1.0 / 45 + 1e-6);
}

// Headless frames outrun the wall clock; wait-real holds the script for wall-clock seconds and
// steps frames no faster than it, so game time never gets ahead of what really passed.
TEST_F(HeadlessScript, WaitRealWaitsOnTheWallClockWithFramesInStep) {
    const double gameBefore = runtime->Time().RealTime;
    const auto wallBefore = std::chrono::steady_clock::now();
    EXPECT_EQ(Run("wait-real 0.4\ntap Showcase/Button\n"), 0);
    // Taken straight after Run, so the span covers the whole script, the tap included.
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallBefore).count();
    const double game = runtime->Time().RealTime - gameBefore;
    EXPECT_GE(wall, 0.4);
    EXPECT_GT(game, 0.0);
    // The upper limit is the wall time plus about one frame: if 0.45 s really passed, game time
    // may have moved by at most about 0.472 s. The check above it makes sure that frames ran at
    // all.
    EXPECT_LE(game, wall + 1.0 / 45);
}
