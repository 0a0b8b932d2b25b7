/*
 * Reads a screen's place from its x, taking anything within half a unit of 0 as the middle.
 */
#include "ui/ScreenView.h"

ScreenView::ChangState ScreenView::State() const {
    float x = GetNode().AnchoredPosition().x;
    if (x > 0.5f) return ChangState::RightShow;
    if (x < -0.5f) return ChangState::LeftShow;
    return ChangState::Middle;
}
