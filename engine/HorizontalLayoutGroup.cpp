/*
 * Forwards sizing and placement to the inherited linear helpers, passing false.
 */
#include "engine/HorizontalLayoutGroup.h"

namespace engine {

Vec2 HorizontalLayoutGroup::PreferredSize() { return LinearPreferredSize(false); }

void HorizontalLayoutGroup::SetLayoutAxis(int axis) { LayoutLinear(axis, false); }

} // namespace engine
