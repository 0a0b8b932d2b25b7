#pragma once
// Lays the children out top to bottom in sibling order.
#include "engine/LayoutGroup.h"

namespace engine {

class VerticalLayoutGroup : public LayoutGroup {
public:
    Vec2 PreferredSize() override;
    void SetLayoutAxis(int axis) override;
};

} // namespace engine
