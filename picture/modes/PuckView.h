#pragma once
// What the player sees of the puck: the round puck image, sized 2r x 2r and placed at the
// puck's position on the picture, and the aiming arrow that sticks out of its centre (the
// arrow art points up; it is turned about the puck's centre).
#include "engine/Math.h"
#include "engine/Node.h"
#include "engine/Texture.h"

namespace engine {
class Image;
}

class PuckView : public engine::Component {
public:
    // puck: the node to show (its parent is the picture); arrow: a child of it.
    PuckView(engine::Image& puck, engine::Node& arrow);

    // Builds the puck node under the picture node: "Puck" with its arrow "Puck/Arrow".
    static PuckView& Create(engine::Node& picture, engine::Sprite puck, engine::Sprite arrow);

    // Size in cover pixels (2r), converted with the cover-to-node scale.
    void SetSize(float diameter, float scale);
    // Position in cover pixels from the picture's lower-left corner.
    void SetPosition(engine::Vec2 coverPoint, float scale);
    // Turns the arrow (degrees, counter-clockwise) and shows it.
    void ShowArrow(float degrees);
    void HideArrow();
    bool ArrowShown() const;
    float ArrowRotation() const;

private:
    engine::Image& _puck;
    engine::Node& _arrow;
};
