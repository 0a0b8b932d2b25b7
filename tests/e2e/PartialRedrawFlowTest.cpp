// The game screen drawn frame after frame the way a window draws it (only where a frame
// changed, the rest left as the last frame showed it, stretches from kept images) comes out as
// the same frames drawn whole as plain copies: while a tap opens the cover and while a letter
// tile flies into the row.
#include "e2e/FlowHarness.h"

namespace flow_test {
namespace {

class PartialRedrawFlow : public FlowHarness {
protected:
    // One frame of the game, drawn only where it changed, then the same frame drawn whole as
    // the recorded copies; the two must not differ in a pixel. Returns the frame.
    engine::ImageRgba NextFrame(const std::string& what) {
        h.Step();
        h.runtime->Render();
        const int partialCalls = h.runtime->LastDrawCalls();
        auto partial = h.runtime->Capture(); // already up to date: nothing more is drawn
        h.runtime->SetDrawPath(engine::RenderContext::Path::Plain);
        auto whole = h.runtime->Capture();
        const int wholeCalls = h.runtime->LastDrawCalls();
        // Drawn whole the batched way again, for the next frame to be drawn in part over.
        h.runtime->SetDrawPath(engine::RenderContext::Path::Batched);
        h.runtime->Capture();
        if (!partial || !whole || partial->Pixels.size() != whole->Pixels.size()) {
            ADD_FAILURE() << what << ": no capture";
            return {};
        }
        if (partialCalls > 0 && partialCalls < wholeCalls) ++partialFrames;
        size_t differ = 0, first = 0;
        for (size_t i = 0; i < whole->Pixels.size(); ++i)
            if (partial->Pixels[i] != whole->Pixels[i] && differ++ == 0) first = i / 4;
        EXPECT_EQ(differ, 0u) << what << ": first at x " << first % static_cast<size_t>(whole->Width) << " y "
                              << first / static_cast<size_t>(whole->Width);
        return *partial;
    }
    int partialFrames = 0;
};

TEST_F(PartialRedrawFlow, ARevealAndATilePressComeOutAsWholeFrames) {
    OpenPack("animals");
    const engine::ImageRgba covered = NextFrame("the level");
    TapCover(256, 256);
    for (int i = 0; i < 25; ++i) NextFrame("reveal frame " + std::to_string(i));
    const engine::ImageRgba opened = NextFrame("the opened cover");
    EXPECT_NE(opened.Pixels, covered.Pixels) << "the hole the tap opened shows";
    Script("tap Game/Chars/Tile0\n");
    for (int i = 0; i < 25; ++i) NextFrame("tile frame " + std::to_string(i));
    EXPECT_NE(NextFrame("the letter in the row").Pixels, opened.Pixels) << "the placed letter shows";
    EXPECT_GT(partialFrames, 10) << "changed frames were drawn in part";
}

} // namespace
} // namespace flow_test
