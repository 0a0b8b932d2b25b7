#pragma once
// Flood fill over a fixed grid (the cover): the connected region around a start cell, grown
// breadth first through the four edge neighbours in the order right, left, up, down, where a
// predicate allows the step from a listed cell to a neighbour. Made once per panel; its
// visited flags and work queue are kept and cleared lazily at the start of the next search,
// so a search costs O(region) and allocates only the result.
#include <cstdint>
#include <functional>
#include <vector>

#include "picture/PixelBuffer.h"

class AreaSelector {
public:
    // Whether the fill may step from the current cell to the candidate neighbour.
    using CanUse = std::function<bool(PixelPos current, PixelPos candidate)>;

    AreaSelector(int width, int height);

    int Width() const { return _width; }
    int Height() const { return _height; }

    // The region containing start, in breadth-first order from it (start first). Empty when
    // start lies outside the grid.
    std::vector<PixelPos> GetPositions(PixelPos start, const CanUse& canUse);
    // The same into out (cleared first), with any callable predicate (no std::function call
    // per step on the hot path).
    template <typename Pred>
    void GetPositions(PixelPos start, Pred&& canUse, std::vector<PixelPos>& out);

    // The piece of a piece map: cells of equal value that touch along an edge. map holds one
    // value per cell, indexed x + y * Width; a map of another size gives an empty result.
    void GetPiece(PixelPos start, const std::vector<uint8_t>& map, std::vector<PixelPos>& out);
    // The same piece as row runs, each pixel in exactly one run (in no particular order): the
    // fill takes a whole run of a row at a time and looks for new runs in the rows above and
    // below it, so it costs a few byte compares per pixel.
    void GetPieceSpans(PixelPos start, const std::vector<uint8_t>& map, std::vector<PixelSpan>& out);

private:
    bool Begin(PixelPos start);

    int _width = 0, _height = 0;
    std::vector<uint8_t> _visited; // one flag per cell
    std::vector<int> _queue;       // linear indices; every queued cell is visited
    size_t _queued = 0;            // cells queued by the last search (their flags need clearing)
    bool _needsClearing = false;
    std::vector<PixelSpan> _spans; // runs filled by the last span search (their flags need clearing)
    std::vector<PixelPos> _seeds;  // the span search's work stack
};

template <typename Pred>
void AreaSelector::GetPositions(PixelPos start, Pred&& canUse, std::vector<PixelPos>& out) {
    out.clear();
    if (!Begin(start)) return;
    static constexpr int StepX[4] = {1, -1, 0, 0};
    static constexpr int StepY[4] = {0, 0, 1, -1};
    size_t head = 0;
    while (head < _queued) {
        const int index = _queue[head++];
        const PixelPos current{index % _width, index / _width};
        out.push_back(current);
        for (int k = 0; k < 4; ++k) {
            const PixelPos next{current.x + StepX[k], current.y + StepY[k]};
            if (next.x < 0 || next.y < 0 || next.x >= _width || next.y >= _height) continue;
            const int nextIndex = next.x + next.y * _width;
            if (_visited[nextIndex] || !canUse(current, next)) continue;
            _visited[nextIndex] = 1;
            _queue[_queued++] = nextIndex;
        }
    }
    _needsClearing = true;
}
