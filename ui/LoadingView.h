#pragma once
// A loading overlay over a dialog's card ("Loading", with the text "Loading/Label"): it
// takes every tap while it shows.
#include <string>

#include "engine/Node.h"

class UiBuilder;

class LoadingView : public engine::Component {
public:
    // Builds the overlay, hidden, as the last child of card (so it is drawn on top).
    static LoadingView& Build(engine::Node& card, UiBuilder& ui, const std::string& text);
    void Show();
    void Hide();
    bool IsShowing() const;
};
