// The whole game on every screen shape and in every language: the real game headless at phone,
// tall-phone, tablet and landscape sizes with unsafe edges set, and at the reference size in
// each of the seven languages, read after each step for touchable things outside the safe
// area, targets and texts below their minimum sizes, and labels wider than their frames.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "app/AppHarness.h"
#include "app/GameParts.h"
#include "engine/Device.h"
#include "engine/Files.h"
#include "engine/ImageCodec.h"
#include "engine/Runtime.h"
#include "engine/ScriptRunner.h"
#include "engine/Text.h"
#include "support/ScreenInspector.h"
#include "ui/DialogController.h"

namespace {

using glimmo_test::AppHarness;

// The steps of a first session; after each, the screen it shows is read.
struct Stop {
    const char* Name;
    const char* Script;
};
const Stop Session[] = {
    {"mode introduction", "wait 1\n"},
    {"tutorial level", "press Game/Tutorial/Blocker 20 20\nwait 0.5\n"},
    {"solved level", "solve\nwait 3\n"},
    {"main screen", "tap Game/Continue\nwait 1\ntap Game/Header/BackAndPack/Back\nwait 1.2\n"},
    // The weekly event's card leads the row; the first owned pack follows it.
    {"progress panel", "tap Main/Row/Content/Card1/Face\nwait 1\n"},
    {"level", "tap Main/Progress/Panel/Play\nwait 1.5\n"},
    {"hint taken", "tap Game/Buttons/Hint\nwait 1\n"},
    {"settings dialog", "tap Game/Header/BackAndPack/Back\nwait 1\ntap Main/Header/TitleAndSetting/Settings\nwait 1\n"},
    {"language dialog", "tap Dialogs/SettingDialog/Content/Language\nwait 1\n"},
    {"credits dialog", "back\nwait 0.8\ntap Dialogs/SettingDialog/Content/Credits\nwait 1\n"},
    {"rate dialog", "back\nwait 0.8\ntap Dialogs/SettingDialog/Content/Rate\nwait 1\ntap Dialogs/BeggarDialog/Content/Stars/Star2\nwait 0.5\n"},
    {"purchase dialog", "back\nwait 0.8\nback\nwait 0.8\ntap Main/Grid/Content/Card0/Face\nwait 1\n"},
};

class ScreenWalk {
public:
    ScreenWalk(engine::Vec2 size, engine::SafeArea insets, const std::string& language) : _insets(insets) {
        _h.window.Width = static_cast<int>(size.x);
        _h.window.Height = static_cast<int>(size.y);
        _h.options.Parts = GameParts::Default();
        _h.options.Settings.RemoteOverrides["glimmo_default_game_mode"] = "0";
        engine::Device::OverrideInsets(insets);
        engine::Device::OverrideLanguage(language);
        _h.StartReady();
    }

    std::string Run(const std::string& script) {
        if (!_h.script->LoadText(script)) return _h.script->Error();
        while (_h.script->Tick()) _h.Step();
        return _h.script->Error();
    }

    std::vector<std::string> Inspect(bool places, bool textFit) {
        engine::Runtime& rt = *_h.runtime;
        rt.Render();
        float scale = rt.Scale();
        engine::Vec2 canvas = rt.CanvasSize();
        glimmo_test::ScreenRules rules;
        rules.Safe = {_insets.Left / scale, _insets.Bottom / scale,
                      canvas.x - (_insets.Left + _insets.Right) / scale,
                      canvas.y - (_insets.Top + _insets.Bottom) / scale};
        rules.Screen = {0, 0, canvas.x, canvas.y};
        rules.CheckPlaces = places;
        rules.CheckTextFit = textFit;
        return glimmo_test::InspectScreen(*rt.Canvas().Find("Scene"), rules);
    }

    AppHarness& H() { return _h; }

private:
    engine::SafeArea _insets;
    AppHarness _h;
};

std::string Join(const std::vector<std::string>& lines) {
    std::string all;
    for (const auto& l : lines) all += "\n  " + l;
    return all;
}

struct Shape {
    int Width, Height;
};

class ScreenShapeTest : public ::testing::TestWithParam<Shape> {};

TEST_P(ScreenShapeTest, EveryTouchableThingFitsTheSafeAreaAtItsFullSize) {
    const Shape shape = GetParam();
    // A notch at the top and a gesture bar at the bottom, in output pixels.
    engine::SafeArea insets{0, shape.Height * 0.025f, 0, shape.Height * 0.045f};
    ScreenWalk walk({float(shape.Width), float(shape.Height)}, insets, "en");
    engine::Runtime& rt = *walk.H().runtime;
    // The whole reference fits: the canvas is never narrower or, less the insets, lower.
    EXPECT_GE(rt.CanvasSize().x, 720 - 0.5f);
    EXPECT_GE(rt.CanvasSize().y - (insets.Top + insets.Bottom) / rt.Scale(), 1280 - 0.5f);
    for (const Stop& stop : Session) {
        ASSERT_EQ(walk.Run(stop.Script), "") << stop.Name;
        auto problems = walk.Inspect(true, false);
        EXPECT_TRUE(problems.empty()) << shape.Width << "x" << shape.Height << " " << stop.Name << ":" << Join(problems);
    }
    // A wide window keeps the portrait game in the middle.
    engine::Node* main = rt.Canvas().Find("Scene/Main/Header");
    ASSERT_NE(main, nullptr);
    engine::Rect header = main->CanvasBounds();
    EXPECT_NEAR(header.x + header.w / 2, rt.CanvasSize().x / 2, 1);
    EXPECT_LE(header.w, std::max(720.f, rt.CanvasSize().y * 0.75f) + 1);
    // ... on a background that still reaches every side of the window.
    rt.Step(1.0 / 45);
    engine::Rect background = rt.Canvas().Find("Scene/Main/Background")->CanvasBounds();
    EXPECT_LE(background.x, 0.5f);
    EXPECT_GE(background.Max().x, rt.CanvasSize().x - 0.5f);
    EXPECT_LE(background.y, 0.5f);
    EXPECT_GE(background.Max().y, rt.CanvasSize().y - 0.5f);
}

INSTANTIATE_TEST_SUITE_P(Shapes, ScreenShapeTest,
                         ::testing::Values(Shape{720, 1280}, Shape{1080, 2340}, Shape{1440, 3200}, Shape{1200, 1920},
                                           Shape{1536, 2048}, Shape{900, 600}),
                         [](const auto& info) {
                             return std::to_string(info.param.Width) + "x" + std::to_string(info.param.Height);
                         });

class TextFitTest : public ::testing::TestWithParam<const char*> {};

TEST_P(TextFitTest, EveryLabelFitsItsFrameInEveryScreenAndDialog) {
    const std::string language = GetParam();
    ScreenWalk walk({720, 1280}, {}, language);
    for (const Stop& stop : Session) {
        ASSERT_EQ(walk.Run(stop.Script), "") << stop.Name;
        auto problems = walk.Inspect(false, true);
        EXPECT_TRUE(problems.empty()) << language << " " << stop.Name << ":" << Join(problems);
    }
    // The weekly event's card names one mode a week: every mode's name fits its badge.
    ASSERT_EQ(walk.Run("back\nwait 1\n"), "");
    engine::Node* badge = walk.H().runtime->Canvas().Find("Scene/Main/Row/Content/Card0/Face/EventModeBadge/EventMode");
    ASSERT_NE(badge, nullptr);
    for (const char* mode : {"clicks", "limitederasure", "vacuum", "cars", "grid", "cleaner", "puzzle", "puck"}) {
        badge->GetComponent<engine::Text>()->SetText(walk.H().Context().LocaleString(std::string("event_mode_") + mode));
        auto problems = walk.Inspect(false, true);
        EXPECT_TRUE(problems.empty()) << language << " event mode " << mode << ":" << Join(problems);
    }
    // The failures a download can end in.
    for (const char* body : {"error_dialog_content", "disk_full", "pack_damaged"}) {
        walk.H().Dialogs().ShowErrorDialogController("error_dialog_title", body);
        ASSERT_EQ(walk.Run("wait 1\n"), "");
        auto problems = walk.Inspect(false, true);
        EXPECT_TRUE(problems.empty()) << language << " error dialog " << body << ":" << Join(problems);
        if (const char* dir = std::getenv("GLIMMO_SHOTS"); dir && std::string(body) == "pack_damaged")
            if (auto image = walk.H().runtime->Capture())
                engine::Files::WriteFileAtomic(std::string(dir) + "/error-" + body + "-" + language + ".png", engine::EncodePng(*image));
        walk.H().Dialogs().CloseInPop();
        ASSERT_EQ(walk.Run("wait 1\n"), "");
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, TextFitTest, ::testing::Values("ru", "en", "pt", "de", "es", "fr", "it"),
                         [](const auto& info) { return std::string(info.param); });

} // namespace
