// The Puzzle mode: the flood fill that finds a piece, and the mode on the headless picture
// (a scripted tap removes the piece under it, fading; a tap on a fading piece counts nothing;
// the tap string and the cover come back on a fresh panel; a piece map that does not fit and
// taps on the far edge are handled).
#include "PictureSceneSupport.h"

#include <algorithm>
#include <cstdlib>
#include <random>
#include <set>

#include "engine/ImageCodec.h"
#include "engine/Log.h"
#include "engine/ScriptRunner.h"
#include "picture/modes/AreaSelector.h"
#include "picture/modes/PanelPuzzleController.h"
#include "picture/modes/PanelPuzzleView.h"

using namespace picture_test;

namespace {

// A small piece map from text rows (top row first); each character is one cell's value.
std::vector<uint8_t> MapFromRows(const std::vector<std::string>& rows) {
    const int h = static_cast<int>(rows.size()), w = static_cast<int>(rows[0].size());
    std::vector<uint8_t> map(static_cast<size_t>(w * h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) map[static_cast<size_t>(x + y * w)] = static_cast<uint8_t>(rows[h - 1 - y][x]);
    return map;
}

std::set<std::pair<int, int>> AsSet(const std::vector<PixelPos>& p) {
    std::set<std::pair<int, int>> s;
    for (auto q : p) s.insert({q.x, q.y});
    return s;
}

// The cells of row runs, and whether a cell was listed twice.
std::vector<PixelPos> Expand(const std::vector<PixelSpan>& runs) {
    std::vector<PixelPos> out;
    for (const PixelSpan& r : runs)
        for (int x = r.X0; x <= r.X1; ++x) out.push_back({x, r.Y});
    return out;
}

} // namespace

TEST(AreaSelector, TheSpanFillFindsTheSamePiecesAsTheBreadthFirstFill) {
    // Spirals, holes and combs, where a run is reached from above and below at once: random
    // maps of two and three values, and the start on every kind of cell.
    std::mt19937 rng(17);
    struct Case {
        int width, height, values;
    } cases[] = {{5, 4, 2}, {37, 23, 2}, {64, 64, 3}, {1, 50, 2}, {50, 1, 2}, {97, 61, 2}};
    for (const Case& c : cases) {
        std::vector<uint8_t> map(static_cast<size_t>(c.width) * c.height);
        for (auto& v : map) v = static_cast<uint8_t>(rng() % c.values);
        AreaSelector sel(c.width, c.height);
        std::vector<PixelPos> piece;
        std::vector<PixelSpan> runs;
        for (int k = 0; k < 40; ++k) {
            const PixelPos start{static_cast<int>(rng() % c.width), static_cast<int>(rng() % c.height)};
            // Both kinds of search in turns on one selector: each clears what the other marked.
            sel.GetPieceSpans(start, map, runs);
            sel.GetPiece(start, map, piece);
            const auto cells = Expand(runs);
            ASSERT_EQ(AsSet(cells).size(), cells.size()) << c.width << "x" << c.height << ": a cell in two runs";
            ASSERT_EQ(AsSet(cells), AsSet(piece)) << c.width << "x" << c.height << " from " << start.x << "," << start.y;
            for (const PixelSpan& r : runs) ASSERT_LE(r.X0, r.X1);
        }
    }
    AreaSelector sel(4, 4);
    std::vector<PixelSpan> runs{{1, 1, 1}};
    sel.GetPieceSpans({4, 0}, std::vector<uint8_t>(16), runs);
    EXPECT_TRUE(runs.empty()); // off the grid
    sel.GetPieceSpans({0, 0}, std::vector<uint8_t>(7), runs);
    EXPECT_TRUE(runs.empty()); // a map of the wrong size
}

TEST(AreaSelector, FindsExactlyThePieceUnderTheStart) {
    // Rows top first; y counts from the bottom. 'a' top-left and 'a' bottom-right do not touch.
    const std::vector<std::string> rows = {
        "aabbb",
        "aabcc",
        "dddcc",
        "ddcca",
    };
    const auto map = MapFromRows(rows);
    AreaSelector sel(5, 4);
    struct Case {
        PixelPos start;
        size_t size;
        const char* what;
    } cases[] = {
        {{1, 2}, 4, "a border pixel of the top-left piece takes that piece only"},
        {{4, 0}, 1, "the other 'a', same value, not touching: on its own"},
        {{3, 1}, 6, "touching pieces of one value ('c' and 'c') come together"},
        {{0, 0}, 5, "a piece on the corner stops at the edges"},
        {{2, 3}, 4, "'b' around the corner"},
    };
    std::vector<PixelPos> out;
    for (const Case& c : cases) {
        sel.GetPiece(c.start, map, out);
        EXPECT_EQ(out.size(), c.size) << c.what;
        ASSERT_FALSE(out.empty()) << c.what;
        EXPECT_EQ(out.front(), c.start) << c.what; // breadth first from the start
        EXPECT_EQ(AsSet(out).size(), out.size()) << c.what << ": a cell listed twice";
        for (auto p : out) EXPECT_EQ(map[p.x + p.y * 5], map[c.start.x + c.start.y * 5]) << c.what;
    }
    // Breadth first, neighbours right, left, up, down.
    sel.GetPiece({0, 0}, map, out);
    ASSERT_GE(out.size(), 3u);
    EXPECT_EQ(out[1], (PixelPos{1, 0}));
    EXPECT_EQ(out[2], (PixelPos{0, 1}));

    // Off the grid, and a map of the wrong size: nothing (and the next search still works).
    sel.GetPiece({5, 0}, map, out);
    EXPECT_TRUE(out.empty());
    sel.GetPiece({0, 0}, std::vector<uint8_t>(7), out);
    EXPECT_TRUE(out.empty());
    // The predicate form with a std::function.
    auto all = sel.GetPositions({2, 2}, [](PixelPos, PixelPos) { return true; });
    EXPECT_EQ(all.size(), 20u);
    EXPECT_EQ(AsSet(all).size(), 20u);
}

namespace {

class PuzzleScene : public PictureScene {
protected:
    void SetUp() override {
        PictureScene::SetUp();
        modes.SetMode(GameModeController::GameMode::Puzzle);
        engine::Log::SetSink([this](const std::string& line) { logs.push_back(line); });
    }
    void TearDown() override {
        engine::Log::SetSink({});
        PictureScene::TearDown();
    }
    PanelPuzzleController* Puzzle() { return dynamic_cast<PanelPuzzleController*>(Hidden().Panel()); }
    int PuzzleLit() { return Puzzle() ? Puzzle()->View().SelectedCount : -1; }

    void Script(const std::string& text) {
        engine::ScriptRunner runner(*runtime, shots.Path());
        ASSERT_TRUE(runner.LoadText(text)) << runner.Error();
        EXPECT_EQ(runner.RunHeadless(30), 0) << runner.Error();
    }
    void Shot(const std::string& name) {
        auto frame = runtime->Capture();
        ASSERT_TRUE(frame);
        engine::Files::WriteFileAtomic("/tmp/" + name, engine::EncodePng(*frame));
    }
    // The piece of the shipped map under a point.
    std::vector<PixelPos> PieceAt(int x, int y) {
        AreaSelector sel(Cover().Width(), Cover().Height());
        std::vector<PixelPos> out;
        sel.GetPiece({x, y}, Puzzle()->PieceMap(), out);
        return out;
    }
    bool AllAlpha(const std::vector<PixelPos>& piece, int alpha) {
        return std::all_of(piece.begin(), piece.end(),
                           [&](PixelPos p) { return Cover().GetPixelAlpha(p.x, p.y) == alpha; });
    }

    std::vector<std::string> logs;
    glimmo_test::TempDir shots;
};

} // namespace

TEST_F(PuzzleScene, ATapFadesItsPieceOutAndTheLevelResumesAsItWas) {
    StartLevel();
    ASSERT_TRUE(Puzzle());
    EXPECT_EQ(Hidden().PanelMode(), GameModeController::GameMode::Puzzle);
    ASSERT_EQ(Puzzle()->PieceMap().size(), 512u * 512u);
    EXPECT_EQ(PuzzleLit(), 5);
    Seconds(1.5); // the front image fades away

    const auto piece = PieceAt(256, 256);
    ASSERT_GT(piece.size(), 100u);
    ASSERT_LT(piece.size(), 512u * 512u / 2);
    // Mid-fade (0.3 s fade; the tap lands, then 0.1 s): the whole piece at one partial alpha.
    Script("press Game/Picture 256 256\nwait 0.1\n");
    const int mid = Cover().GetPixelAlpha(256, 256);
    EXPECT_GT(mid, 0);
    EXPECT_LT(mid, 255);
    EXPECT_TRUE(AllAlpha(piece, mid));
    Shot("puzzle_fading.png");
    // A second tap on the fading piece: settled as free (a marker goes out), counts nothing.
    Script("press Game/Picture 258 258\nwait 0.5\n");
    EXPECT_EQ(Puzzle()->PressedClicks, 1);
    EXPECT_EQ(PuzzleLit(), 3);
    EXPECT_TRUE(AllAlpha(piece, 0));
    EXPECT_EQ(Cover().OpenCount(), static_cast<int>(piece.size()));
    EXPECT_EQ(TapState(), "1");
    ASSERT_EQ(rec.Taps.size(), 2u);

    // Another piece, away from the first.
    const auto other = PieceAt(60, 450);
    ASSERT_NE(AsSet(other), AsSet(piece));
    Script("press Game/Picture 60 450\nwait 0.5\n");
    Shot("puzzle_two.png");
    EXPECT_TRUE(AllAlpha(other, 0));
    EXPECT_EQ(TapState(), "2");
    EXPECT_EQ(Cover().OpenCount(), static_cast<int>(piece.size() + other.size()));

    // Leave and come back: a fresh panel takes the count, the cover comes back from its bytes.
    const std::string bytes = picture->GetDrawState();
    const std::vector<uint8_t> saved = Cover().Pixels();
    onGameBack.Invoke();
    Frames(1);
    StartLevel(bytes);
    ASSERT_TRUE(Puzzle());
    EXPECT_EQ(Puzzle()->PressedClicks, 2);
    EXPECT_EQ(PuzzleLit(), 3);
    EXPECT_TRUE(Cover().Pixels() == saved);
    // Three more free taps, then a paid one.
    money->SetMoney(10);
    const int pressed = Puzzle()->PressedClicks;
    for (auto [x, y] : {std::pair{450, 60}, std::pair{450, 450}, std::pair{60, 60}}) Tap(x, y);
    EXPECT_EQ(Puzzle()->PressedClicks, pressed + 3);
    EXPECT_EQ(money->Money(), 10);
    Tap(160, 300);
    EXPECT_EQ(money->Money(), 0);
    EXPECT_EQ(rec.Taps.back().ClickType, ImageClickInfo::Type::Paid);
    EXPECT_EQ(Cover().GetPixelAlpha(160, 300), 0);
    if (const char* out = std::getenv("GLIMMO_SHOT_DIR"))
        for (const char* name : {"puzzle_fading.png", "puzzle_two.png"})
            engine::Files::WriteFileAtomic(engine::Files::JoinPath(out, name), *engine::Files::ReadFile("/tmp/" + std::string(name)));
}

TEST_F(PuzzleScene, AMapThatDoesNotFitGivesSquarePiecesAndFarEdgeTapsStayOnTheCover) {
    StartLevel();
    ASSERT_TRUE(Puzzle());
    engine::ImageRgba small{16, 16, std::vector<uint8_t>(16 * 16 * 4, 255)};
    logs.clear();
    EXPECT_FALSE(Puzzle()->SetPieceMap(small));
    EXPECT_FALSE(logs.empty());
    EXPECT_EQ(Puzzle()->PieceMap().size(), 512u * 512u); // the map in force stays

    // A shipped map that is missing: square pieces of 64.
    onGameBack.Invoke();
    Frames(1);
    Hidden().Panels().Register(GameModeController::GameMode::Puzzle,
                               [](engine::Node& parent, HiddenPictureController& hidden) {
                                   auto panel = PanelPuzzleController::Create(parent, hidden);
                                   static_cast<PanelPuzzleController*>(panel.Controller)->pieceMapName =
                                       "art/no_such_map.png";
                                   return panel;
                               });
    logs.clear();
    StartLevel();
    ASSERT_TRUE(Puzzle());
    EXPECT_FALSE(logs.empty());
    EXPECT_EQ(Puzzle()->PieceMap(), PanelPuzzleController::SquarePieces(512, 512));

    // The far corner (x = Width, y = Height) removes the top-right square, nothing wraps.
    ImageClickInfo info;
    info.ClickPoint = {512.f, 512.f};
    Hidden().ProcessClickInfo(info);
    Seconds(0.5);
    EXPECT_EQ(Cover().OpenCount(), 64 * 64);
    EXPECT_EQ(Cover().GetPixelAlpha(448, 448), 0);
    EXPECT_EQ(Cover().GetPixelAlpha(447, 448), 255);
    EXPECT_EQ(Puzzle()->PressedClicks, 1);
    // Far off the cover: refused with a log line, nothing counted.
    logs.clear();
    info.ClickPoint = {5000.f, -300.f};
    Hidden().ProcessClickInfo(info);
    Seconds(0.5);
    EXPECT_EQ(Puzzle()->PressedClicks, 1);
    EXPECT_FALSE(logs.empty());
    EXPECT_EQ(Cover().OpenCount(), 64 * 64);
}
