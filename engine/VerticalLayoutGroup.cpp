/*
 * Answers both layout calls through linear helpers, passing true for vertical.
 */
#include "engine/VerticalLayoutGroup.h"

namespace engine {

Vec2 VerticalLayoutGroup::PreferredSize() { return LinearPreferredSize(true); }

void VerticalLayoutGroup::SetLayoutAxis(int axis) { LayoutLinear(axis, true); }

} // namespace engine
