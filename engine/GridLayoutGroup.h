#pragma once
// Lays the children out in cells of one size, filling rows (or columns) from a start corner.
// Children always get the cell size; the child control and force expand switches of the base
// do not apply here.
#include "engine/LayoutGroup.h"

namespace engine {

class GridLayoutGroup : public LayoutGroup {
public:
    enum class Corner { UpperLeft, UpperRight, LowerLeft, LowerRight };
    enum class Axis { Horizontal, Vertical }; // fill rows first, or columns first
    enum class Constraint { Flexible, FixedColumnCount, FixedRowCount };

    Vec2 CellSize() const { return _cellSize; }
    void SetCellSize(Vec2 size);
    Corner StartCorner() const { return _corner; }
    void SetStartCorner(Corner corner);
    Axis StartAxis() const { return _axis; }
    void SetStartAxis(Axis axis);
    Constraint GetConstraint() const { return _constraint; }
    int ConstraintCount() const { return _count; }
    // Flexible fits as many cells as the width (or height) holds; a fixed count is at least 1.
    void SetConstraint(Constraint constraint, int count = 1);

    Vec2 PreferredSize() override;
    void SetLayoutAxis(int axis) override;

private:
    // Cells per row and per column that the current rectangle gives.
    void CellCounts(size_t children, int& columns, int& rows) const;

    Vec2 _cellSize{100, 100};
    Corner _corner = Corner::UpperLeft;
    Axis _axis = Axis::Horizontal;
    Constraint _constraint = Constraint::Flexible;
    int _count = 2;
};

} // namespace engine
