#pragma once
// The Puzzle reveal mode (settings "puzzle"): the cover is cut into jigsaw pieces by a piece
// map, an image of the cover's size in which every piece is a connected region of one alpha
// value. A tap removes the whole piece under the finger, which fades out over
// GameSettings::puzzleAnimTime. A tap on a piece already removed or fading counts nothing and
// removes nothing (it is still settled as free or paid). Tap save string: the count form.
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "picture/modes/AreaSelector.h"
#include "picture/PanelManager.h"
#include "picture/PanelModeController.h"

namespace engine {
class CanvasGroup;
struct ImageRgba;
}
class PanelPuzzleView;

class PanelPuzzleController : public PanelModeController {
public:
    static PanelManager::Panel Create(engine::Node& parent, HiddenPictureController& hiddenPicture);

    PanelPuzzleController(PanelPuzzleView& view, engine::CanvasGroup& group, int coverWidth, int coverHeight);

    void Init(HiddenPictureController& hiddenPicture, const ModesSetting& modesSetting) override;
    void ResetState() override;
    void LoadData(const std::string& data) override;

    // Takes a piece map (rows top down, as decoded). Only a map of exactly the cover's size is
    // taken; anything else is refused (logged) and the map in force stays. Returns whether
    // it was taken.
    bool SetPieceMap(const engine::ImageRgba& map);
    // The piece map's values in cover order (x + y * Width, y from the bottom).
    const std::vector<uint8_t>& PieceMap() const { return _pieces; }
    // A plain map of square pieces (cells of 64 pixels, neighbours always different), used
    // when the shipped map does not fit the cover.
    static std::vector<uint8_t> SquarePieces(int width, int height);

    PanelPuzzleView& View() { return _view; }
    int Cost() const override { return _cost; }
    int LevelReward() const { return _levelReward; }
    AreaSelector& Selector() { return *_selector; }

    float fadeInTime = 0.3f;
    // Where the shipped piece map is read from, below the resources folder.
    const char* pieceMapName = "art/puzzle_pieces.png";

private:
    void DrawTap(const ImageClickInfo& info);
    void FitToCover();

    PanelPuzzleView& _view;
    engine::CanvasGroup& _group;
    std::unique_ptr<AreaSelector> _selector;
    std::vector<uint8_t> _pieces;
    int _cost = 0;
    int _levelReward = 0;
};
