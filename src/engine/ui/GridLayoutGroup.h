#pragma once
// Children in a grid of equal cells, filled from a start corner along a
// start axis; the number of columns or rows is fixed or as many as fit.
#include "engine/math/Vector2.h"
#include "engine/ui/LayoutGroup.h"

class GridLayoutGroup : public LayoutGroup {
 public:
  REFLECT_NESTED_ENUM(Corner, int, UpperLeft = 0, UpperRight = 1, LowerLeft = 2, LowerRight = 3)
  REFLECT_NESTED_ENUM(Axis, int, Horizontal = 0, Vertical = 1)
  REFLECT_NESTED_ENUM(Constraint, int, Flexible = 0, FixedColumnCount = 1, FixedRowCount = 2)

  Corner startCorner = Corner::UpperLeft;
  Axis startAxis = Axis::Horizontal;
  Vector2 cellSize{100.0f, 100.0f};
  Vector2 spacing;
  Constraint constraint = Constraint::Flexible;
  int constraintCount = 2;

  void CalculateLayoutInputHorizontal() override;
  void CalculateLayoutInputVertical() override;
  void SetLayoutHorizontal() override { SetCellsAlongAxis(0); }
  void SetLayoutVertical() override { SetCellsAlongAxis(1); }

  static void DescribeType(Reflect::TypeBuilder<GridLayoutGroup>& t);

 private:
  void SetCellsAlongAxis(int axis);
};
