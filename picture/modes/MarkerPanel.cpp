/*
 * Lays out the node tree shared by the marker modes and gathers its parts, with the two marker
 * sprites, for Build to pass on to the mode's view.
 */
#include "picture/modes/MarkerPanel.h"

#include "engine/CanvasGroup.h"
#include "engine/HorizontalLayoutGroup.h"
#include "picture/PictureArt.h"

MarkerPanel::Nodes MarkerPanel::BuildNodes(engine::Node& parent, const std::string& name, PictureArt& art) {
    engine::Node& panel = parent.AddChild(name);
    panel.Stretch();
    auto& group = panel.AddComponent<engine::CanvasGroup>(0.f);
    engine::Node& row = panel.AddChild("Row");
    row.Stretch(10, 0, 10, 0);
    auto& layout = row.AddComponent<engine::HorizontalLayoutGroup>();
    layout.SetSpacing(10);
    layout.SetChildAlignment(engine::LayoutGroup::Alignment::MiddleCenter);
    engine::Node& pool = panel.AddChild("Pool");
    pool.SetActive(false);
    // The order has to follow the fields of Nodes; the two sprites share a type, so swapping them
    // would still compile.
    return {panel, group, row, layout, pool, art.Get("art/marker_off.png"), art.Get("art/marker_on.png")};
}
