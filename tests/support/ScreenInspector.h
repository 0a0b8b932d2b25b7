#pragma once
// Reads a drawn scene for layout faults a player would see on some screen shape or in some
// language: touchable things outside the screen or its safe area, touch targets or texts below
// their minimum sizes, and labels whose text is wider than their own frame or their framing
// parent (the button, pill or ribbon image they sit on). Call after a frame was drawn: texts
// lay themselves out when drawn.
#include <string>
#include <vector>

#include "engine/Math.h"

namespace engine {
class Node;
}

namespace glimmo_test {

struct ScreenRules {
    engine::Rect Screen;        // canvas units: the whole output
    engine::Rect Safe;          // the screen less its unsafe edges
    float MinTarget = 44;       // a button's smaller side
    float MinText = 24;         // a label's font size as drawn
    bool CheckPlaces = true;    // buttons, tiles, slots and cards inside Safe
    bool CheckTextFit = true;   // no label's glyphs outside its frame
};

// One line per fault, naming the element by its path below the scene root.
std::vector<std::string> InspectScreen(engine::Node& sceneRoot, const ScreenRules& rules);

} // namespace glimmo_test
