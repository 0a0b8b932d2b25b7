#include "app/ScreenshotView.h"

#include <algorithm>

#include "engine/Node.h"

bool ScreenshotView::Init() {
    _elements.clear();
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    for (engine::Node* node : {image, topCharsObject, bottomCharsObject}) {
        if (!node || !node->ActiveInHierarchy()) continue;
        const engine::Rect r = node->CanvasBounds();
        if (_elements.empty()) {
            x0 = r.x, y0 = r.y, x1 = r.x + r.w, y1 = r.y + r.h;
        } else {
            x0 = std::min(x0, r.x), y0 = std::min(y0, r.y);
            x1 = std::max(x1, r.x + r.w), y1 = std::max(y1, r.y + r.h);
        }
        _elements.push_back(node);
    }
    if (_elements.empty()) return false;
    _area = {x0 - Margin, y0 - Margin, x1 - x0 + 2 * Margin, y1 - y0 + 2 * Margin};
    return true;
}
