#pragma once
// The share picture's layout: the level as the game screen shows it — the picture with its
// cover as it stands ("Game/Picture"), the answer row ("Game/Answer", one line or two) and the
// letter grid ("Game/Chars") — framed by a margin over the screen's background colour. The
// picture is drawn from those very elements where they stand, off screen, so no tile leaves
// its place and the game screen is untouched by a share.
#include <vector>

#include "engine/Math.h"

namespace engine {
class Node;
}

class ScreenshotView {
public:
    static constexpr float Margin = 24; // canvas units around the level

    engine::Node* image = nullptr;             // the picture and its cover
    engine::Node* topCharsObject = nullptr;    // the answer row
    engine::Node* bottomCharsObject = nullptr; // the letter grid

    // Takes the level's elements as they stand; false when none of them shows.
    bool Init();
    const std::vector<engine::Node*>& Elements() const { return _elements; }
    // The canvas area of the picture (the elements' bounds and the margin).
    engine::Rect Area() const { return _area; }

private:
    std::vector<engine::Node*> _elements;
    engine::Rect _area;
};
