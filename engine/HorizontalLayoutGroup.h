#pragma once
// Lays the children out left to right in sibling order.
#include "engine/LayoutGroup.h"

namespace engine {

class HorizontalLayoutGroup : public LayoutGroup {
public:
    Vec2 PreferredSize() override;
    void SetLayoutAxis(int axis) override;
};

} // namespace engine
