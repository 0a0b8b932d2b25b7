#pragma once
// Keeps the interface out of the screen's unsafe edges (notches, rounded corners, system
// bars): the listed panels' top and bottom edges move inward by the unsafe top and bottom
// insets, the listed backgrounds' edges outward by the same amounts, so backgrounds still
// fill the whole screen.
#include <vector>

#include "engine/Node.h"
#include "ui/IInitialized.h"

class SafeAreaController : public engine::Component, public IInitialized {
public:
    std::vector<engine::Node*> Panels;
    std::vector<engine::Node*> Backgrounds;

    // Insets in canvas units (top, bottom). By default the device's insets as the screen
    // helper gives them on the canvas (engine::ScreenHelper).
    void Initialized() override;
    void Apply(float topInset, float bottomInset);

    float AppliedTop() const { return _top; }
    float AppliedBottom() const { return _bottom; }

private:
    float _top = 0, _bottom = 0;
};
