#pragma once
// The share picture's layout, kept inactive under the share node: from the top, the level's
// picture with its cover as it stands, the answer row (one line or two) and the letter grid,
// framed by a margin. Init() moves the level's slots and grid tiles into the layout's own
// lines and grid: the row's characters get the spacing maxCharSpacing / word length on one
// line, twoLinesSpace on two (the second line starting after the cut position); PutBack()
// returns them to the game screen, which lays them out as before.
//
// The picture is the game screen's own picture element, drawn where it stands: the layout is
// placed on the canvas around it (its `image` frame lies over it), so the cover shows exactly
// as the player sees it.
#include <vector>

#include "engine/Math.h"

namespace engine {
class GridLayoutGroup;
class HorizontalLayoutGroup;
class Node;
} // namespace engine
class Answer;
class Chars;

class ScreenshotView {
public:
    static constexpr float Margin = 24;   // canvas units around the level
    static constexpr float Gap = 20;      // between the picture, the row and the grid
    static constexpr float LinesGap = 12; // between the row's two lines

    // Builds the layout, inactive, under parent.
    void Build(engine::Node& parent);

    // The level in hand, wired by the share part.
    engine::Node* picture = nullptr;  // the game screen's picture element
    engine::Node* gameGrid = nullptr; // the game screen's letter grid (its cell settings are copied)
    Answer* answer = nullptr;
    Chars* chars = nullptr;
    float maxCharSpacing = 30;
    float twoLinesSpace = 3;

    // The layout (set by Build).
    engine::Node* mainRect = nullptr;          // its size is the image's size
    engine::Node* image = nullptr;             // the frame over the game's picture
    engine::Node* topCharsObject0 = nullptr;   // the row's first line
    engine::Node* topCharsObject1 = nullptr;   // the row's second line
    engine::Node* bottomCharsObject = nullptr; // the grid's tiles
    engine::HorizontalLayoutGroup* layoutGroupTop0 = nullptr;
    engine::HorizontalLayoutGroup* layoutGroupTop1 = nullptr;
    engine::GridLayoutGroup* bottomGrid = nullptr;

    // Moves the level's tiles into the layout and lays it out; false (and nothing moved) when
    // there is no level to draw or its grid is being shuffled.
    bool Init();
    // Returns the tiles to the game screen and hides the layout again.
    void PutBack();
    // What to draw, in order, and the canvas area of the image (mainRect's bounds).
    std::vector<engine::Node*> Elements() const;
    engine::Rect Area() const;

private:
    bool _moved = false;
};
