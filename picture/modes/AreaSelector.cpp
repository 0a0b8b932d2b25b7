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
    for (const PixelSpan& run : _spans)
        std::fill_n(_visited.begin() + static_cast<ptrdiff_t>(run.Y) * _width + run.X0, run.X1 - run.X0 + 1, uint8_t{0});
    _spans.clear();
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

void AreaSelector::GetPieceSpans(PixelPos start, const std::vector<uint8_t>& map, std::vector<PixelSpan>& out) {
    out.clear();
    if (map.size() != static_cast<size_t>(_width) * static_cast<size_t>(_height)) return;
    if (!Begin(start)) return;
    // Begin marks the start as a queued cell; the span search keeps its own marks.
    _visited[static_cast<size_t>(start.x + start.y * _width)] = 0;
    _queued = 0;
    const int w = _width, h = _height;
    const uint8_t* m = map.data();
    uint8_t* seen = _visited.data();
    const uint8_t value = m[start.x + start.y * w];
    _seeds.clear();
    _seeds.push_back(start);
    while (!_seeds.empty()) {
        const PixelPos seed = _seeds.back();
        _seeds.pop_back();
        const size_t row = static_cast<size_t>(seed.y) * static_cast<size_t>(w);
        if (seen[row + seed.x]) continue;
        // Runs are maximal, so a run never meets a marked pixel of its own value beside it.
        int x0 = seed.x, x1 = seed.x;
        while (x0 > 0 && m[row + x0 - 1] == value) --x0;
        while (x1 < w - 1 && m[row + x1 + 1] == value) ++x1;
        std::fill(seen + row + x0, seen + row + x1 + 1, uint8_t{1});
        _spans.push_back({seed.y, x0, x1});
        // One seed for every stretch of unmarked pixels of the value above and below the run.
        for (int ny : {seed.y + 1, seed.y - 1}) {
            if (ny < 0 || ny >= h) continue;
            const size_t next = static_cast<size_t>(ny) * static_cast<size_t>(w);
            for (int x = x0; x <= x1; ++x) {
                if (m[next + x] != value || seen[next + x]) continue;
                _seeds.push_back({x, ny});
                while (x < x1 && m[next + x + 1] == value) ++x;
            }
        }
    }
    out.assign(_spans.begin(), _spans.end());
}
