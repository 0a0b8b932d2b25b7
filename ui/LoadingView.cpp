/*
 * Builds a translucent sheet with a centred label over a card and switches it by activating its
 * node, so shade, label and tap blocking come and go together.
 */
#include "ui/LoadingView.h"

#include "engine/Image.h"
#include "ui/ColorsPaletteController.h"
#include "ui/UiBuilder.h"

LoadingView& LoadingView::Build(engine::Node& card, UiBuilder& ui, const std::string& text) {
    using P = ColorsPaletteController;
    engine::Node& node = card.AddChild("Loading");
    // The node fills the card, and with it the shade whose raycast target catches the taps; card
    // content added after this call would lie above it.
    node.Stretch();
    auto& shade = node.AddComponent<engine::Image>(ui.Color(P::Surface).WithAlpha(0.92f));
    shade.SetRaycastTarget(true);
    engine::Node& label = ui.Label(node, "Label", text, UiBuilder::Heading, P::PrimaryDark, true);
    label.Place({0.5f, 0.5f}, {0, 0}, {480, 60});
    auto& view = node.AddComponent<LoadingView>();
    node.SetActive(false);
    return view;
}

void LoadingView::Show() { GetNode().SetActive(true); }
void LoadingView::Hide() { GetNode().SetActive(false); }
bool LoadingView::IsShowing() const { return GetNode().ActiveSelf(); }
