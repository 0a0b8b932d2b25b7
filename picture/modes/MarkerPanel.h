#pragma once
// The standard panel of the modes that show free-tap markers: a stretched node named after
// the mode with a CanvasGroup (starting hidden), the "Row" the markers are laid out in, the
// inactive "Pool" where unused markers wait, and the mode's marker view on the panel node.
// The mode adds its controller (and anything of its own) to Panel afterwards.
#include <string>

#include "engine/Node.h"
#include "engine/Texture.h"

namespace engine {
class CanvasGroup;
class HorizontalLayoutGroup;
}
class PictureArt;

class MarkerPanel {
public:
    template <typename View>
    struct Built {
        engine::Node& Panel;
        engine::CanvasGroup& Group;
        View& MarkerView;
    };

    // Builds the panel under parent; View is the mode's PanelClicks view.
    template <typename View>
    static Built<View> Build(engine::Node& parent, const std::string& name, PictureArt& art) {
        Nodes nodes = BuildNodes(parent, name, art);
        auto& view = nodes.Panel.AddComponent<View>(nodes.Row, nodes.Layout, nodes.Pool, nodes.Off, nodes.On);
        return {nodes.Panel, nodes.Group, view};
    }

private:
    struct Nodes {
        engine::Node& Panel;
        engine::CanvasGroup& Group;
        engine::Node& Row;
        engine::HorizontalLayoutGroup& Layout;
        engine::Node& Pool;
        engine::Sprite Off, On;
    };
    static Nodes BuildNodes(engine::Node& parent, const std::string& name, PictureArt& art);
};
