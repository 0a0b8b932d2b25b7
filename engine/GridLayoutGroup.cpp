/*
 * Lays out a node's children in equal cells, line after line along the start axis from the start
 * corner. The horizontal pass only sets sizes; the vertical pass gets the cell counts, aligns the
 * used block inside the padding and places each child. CellCounts works from the size the node
 * has, while PreferredSize reckons the counts for the size it would like.
 */
#include "engine/GridLayoutGroup.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace engine {

namespace {

// Rounds up: 7 children in lines of 3 give (7 + 2) / 3 = 3 lines, and 0 children give 0. b must
// not be 0.
int CeilDiv(size_t a, int b) { return static_cast<int>((a + static_cast<size_t>(b) - 1) / static_cast<size_t>(b)); }

// How many cells of `cell` with `spacing` between them fit into `space`; at least one.
int Fit(float space, float cell, float spacing) {
    float step = cell + spacing;
    if (step <= 0) return INT_MAX;
    // n cells have only n - 1 gaps, so one spacing is added to the space. With 320 of space, cells
    // of 100 and spacing 10, 330.001 / 110 gives 3. The 0.001 keeps an exact fit from rounding
    // down to one cell fewer.
    float n = std::floor((space + spacing + 0.001f) / step);
    return n < 1 ? 1 : n > static_cast<float>(INT_MAX) ? INT_MAX : static_cast<int>(n);
}

float Span(int cells, float cell, float spacing) {
    return cells > 0 ? cells * cell + (cells - 1) * spacing : 0;
}

} // namespace

void GridLayoutGroup::SetCellSize(Vec2 size) {
    if (_cellSize == size) return;
    _cellSize = size;
    MarkLayoutDirty();
}

void GridLayoutGroup::SetStartCorner(Corner corner) {
    if (_corner == corner) return;
    _corner = corner;
    MarkLayoutDirty();
}

void GridLayoutGroup::SetStartAxis(Axis axis) {
    if (_axis == axis) return;
    _axis = axis;
    MarkLayoutDirty();
}

void GridLayoutGroup::SetConstraint(Constraint constraint, int count) {
    _constraint = constraint;
    // The count is used as a divisor, so it is kept at 1 or more.
    _count = std::max(1, count);
    MarkLayoutDirty();
}

void GridLayoutGroup::CellCounts(size_t n, int& columns, int& rows) const {
    Vec2 size = GetNode().Size();
    columns = rows = 1;
    switch (_constraint) {
    case Constraint::FixedColumnCount:
        columns = _count;
        if (n > static_cast<size_t>(columns)) rows = CeilDiv(n, columns);
        break;
    case Constraint::FixedRowCount:
        rows = _count;
        if (n > static_cast<size_t>(rows)) columns = CeilDiv(n, rows);
        break;
    case Constraint::Flexible:
        columns = Fit(size.x - PaddingOnAxis(0), _cellSize.x, Spacing().x);
        rows = Fit(size.y - PaddingOnAxis(1), _cellSize.y, Spacing().y);
        break;
    }
}

Vec2 GridLayoutGroup::PreferredSize() {
    const size_t n = LayoutChildren().size();
    const Vec2 spacing = Spacing();
    int columns = 0, rows = 0;
    switch (_constraint) {
    case Constraint::FixedColumnCount:
        columns = _count;
        rows = CeilDiv(n, _count);
        break;
    case Constraint::FixedRowCount:
        rows = _count;
        columns = CeilDiv(n, _count);
        break;
    case Constraint::Flexible: {
        // About square by default; the height follows from the columns the width holds.
        columns = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(n))));
        // The height uses the columns that fit the current width, not the square guess. Ten
        // children ask for a width of 4 columns, but if 5 fit now, the height is that of 2 rows.
        int fit = Fit(GetNode().Size().x - PaddingOnAxis(0), _cellSize.x, spacing.x);
        rows = n == 0 ? 0 : CeilDiv(n, fit);
        break;
    }
    }
    return {PaddingOnAxis(0) + Span(columns, _cellSize.x, spacing.x),
            PaddingOnAxis(1) + Span(rows, _cellSize.y, spacing.y)};
}

void GridLayoutGroup::SetLayoutAxis(int axis) {
    std::vector<Node*> children = LayoutChildren();
    if (axis == 0) {
        // Sizes first; positions need the final height too, so they wait for the vertical pass.
        for (Node* child : children) {
            PlaceChild(*child, 0, 0, _cellSize.x);
            PlaceChild(*child, 1, 0, _cellSize.y);
        }
        return;
    }
    const size_t n = children.size();
    if (n == 0) return;
    int columns, rows;
    CellCounts(n, columns, rows);
    const bool rowsFirst = _axis == Axis::Horizontal;
    const int perLine = std::max(1, rowsFirst ? columns : rows);
    const int lines = CeilDiv(n, perLine);
    // With 2 children and room for 5 per line, only 2 cells count, so alignment moves the cells in
    // use and not an empty block.
    const int usedPerLine = static_cast<int>(std::min<size_t>(static_cast<size_t>(perLine), n));
    const int usedColumns = rowsFirst ? usedPerLine : lines;
    const int usedRows = rowsFirst ? lines : usedPerLine;

    const Vec2 spacing = Spacing();
    const Vec2 size = GetNode().Size();
    // The space left over is shared out by the alignment. For width 400, padding 10 on each side
    // and 3 columns of 100 with spacing 10, 400 - 20 - 320 leaves 60; an alignment of 0.5 starts
    // the block at 10 + 30 = 40.
    const float startX = PaddingStart(0) + (size.x - PaddingOnAxis(0) - Span(usedColumns, _cellSize.x, spacing.x)) * AlignmentOnAxis(0);
    const float startY = PaddingStart(1) + (size.y - PaddingOnAxis(1) - Span(usedRows, _cellSize.y, spacing.y)) * AlignmentOnAxis(1);
    const bool fromRight = _corner == Corner::UpperRight || _corner == Corner::LowerRight;
    const bool fromBottom = _corner == Corner::LowerLeft || _corner == Corner::LowerRight;

    for (size_t i = 0; i < n; ++i) {
        int along = static_cast<int>(i % static_cast<size_t>(perLine));
        int line = static_cast<int>(i / static_cast<size_t>(perLine));
        int x = rowsFirst ? along : line;
        int y = rowsFirst ? line : along;
        // Mirrors the index within the used block, so a short last line still hugs the start
        // corner. With 3 columns filled row by row, child 4 has x = 1 and stays in the middle,
        // while child 3 moves from 0 to 2.
        if (fromRight) x = usedColumns - 1 - x;
        if (fromBottom) y = usedRows - 1 - y;
        PlaceChild(*children[i], 0, startX + (_cellSize.x + spacing.x) * x, _cellSize.x);
        PlaceChild(*children[i], 1, startY + (_cellSize.y + spacing.y) * y, _cellSize.y);
    }
}

} // namespace engine
