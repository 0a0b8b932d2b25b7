#include "picture/modes/AreaSelector.h"

#include <algorithm>

AreaSelector::AreaSelector(int width, int height)
    : _width(std::max(0, width)), _height(std::max(0, height)),
      _visited(static_cast<size_t>(_width) * static_cast<size_t>(_height), 0),
      _queue(static_cast<size_t>(_width) * static_cast<size_t>(_height), 0) {}

bool AreaSelector::Begin(PixelPos start) {
    if (_needsClearing) {
        // Every cell the last search visited is in its queue.
        for (size_t i = 0; i < _queued; ++i) _visited[static_cast<size_t>(_queue[i])] = 0;
        _queued = 0;
        _needsClearing = false;
    }
    if (start.x < 0 || start.y < 0 || start.x >= _width || start.y >= _height) return false;
    const int index = start.x + start.y * _width;
    // The start is marked as well, so no neighbour can queue it a second time.
    _visited[static_cast<size_t>(index)] = 1;
    _queue[0] = index;
    _queued = 1;
    return true;
}

std::vector<PixelPos> AreaSelector::GetPositions(PixelPos start, const CanUse& canUse) {
    std::vector<PixelPos> out;
    if (!canUse) return out;
    GetPositions(start, [&canUse](PixelPos a, PixelPos b) { return canUse(a, b); }, out);
    return out;
}

void AreaSelector::GetPiece(PixelPos start, const std::vector<uint8_t>& map, std::vector<PixelPos>& out) {
    out.clear();
    if (map.size() != static_cast<size_t>(_width) * static_cast<size_t>(_height)) return;
    const uint8_t* m = map.data();
    const int w = _width;
    GetPositions(
        start, [m, w](PixelPos a, PixelPos b) { return m[a.x + a.y * w] == m[b.x + b.y * w]; }, out);
}
