/*
 * Arranges children in equal cells. The two Calculate methods report the size the grid asks for,
 * and SetCellsAlongAxis later works out the columns and rows from the actual rectangle and places
 * the children on one axis at a time. The horizontal pass collects the children that the later
 * steps read, so it has to come first.
 */
#include "engine/ui/GridLayoutGroup.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "engine/reflect/TypeBuilder.h"
#include "engine/ui/RectTransform.h"

namespace {
// Rounds up, so 7 children in 3 columns need (7 + 2) / 3 = 3 rows. A count of zero or less gives 0
// instead of a division by zero.
int CeilDiv(int a, int b) { return b <= 0 ? 0 : (a + b - 1) / b; }
// How many cells of `cell` fit in `space` with `gap` between them.
int Fitting(float space, float cell, float gap) {
  if (cell + gap <= 0) return INT_MAX;
  // The last cell needs no gap after it, so one gap is added to the space: 320 with cells of 100
  // and gaps of 10 gives 330 / 110 = 3. The small extra stops rounding from losing a cell that
  // fits exactly, and at least one cell is reported however narrow the space.
  return std::max(1, static_cast<int>(std::floor((space + gap + 0.001f) / (cell + gap))));
}
}  // namespace

void GridLayoutGroup::CalculateLayoutInputHorizontal() {
  LayoutGroup::CalculateLayoutInputHorizontal();
  int count = static_cast<int>(rectChildren().size());
  int minColumns = 1, preferredColumns = 1;
  if (constraint == Constraint::FixedColumnCount) {
    minColumns = preferredColumns = constraintCount;
  } else if (constraint == Constraint::FixedRowCount) {
    minColumns = preferredColumns = CeilDiv(count, constraintCount);
  } else {
    // Prefers a roughly square grid: 10 children ask for 4 columns, while the minimum stays at 1.
    preferredColumns = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(count))));
  }
  float pad = static_cast<float>(padding.horizontal());
  SetLayoutInputForAxis(pad + (cellSize.x + spacing.x) * static_cast<float>(minColumns) - spacing.x,
                        pad + (cellSize.x + spacing.x) * static_cast<float>(preferredColumns) - spacing.x, -1.0f, 0);
}

void GridLayoutGroup::CalculateLayoutInputVertical() {
  int count = static_cast<int>(rectChildren().size());
  int minRows = 1;
  if (constraint == Constraint::FixedColumnCount) {
    minRows = CeilDiv(count, constraintCount);
  } else if (constraint == Constraint::FixedRowCount) {
    minRows = constraintCount;
  } else {
    // The number of rows follows from the present width, so the width must be settled before this
    // runs.
    float width = rectTransform() ? rectTransform()->rect().width : 0.0f;
    int columns = Fitting(width - static_cast<float>(padding.horizontal()), cellSize.x, spacing.x);
    minRows = CeilDiv(count, columns);
  }
  float space =
      static_cast<float>(padding.vertical()) + (cellSize.y + spacing.y) * static_cast<float>(minRows) - spacing.y;
  SetLayoutInputForAxis(space, space, -1.0f, 1);
}

void GridLayoutGroup::SetCellsAlongAxis(int axis) {
  auto children = rectChildren();
  int count = static_cast<int>(children.size());
  if (count == 0 || !rectTransform()) return;
  Rect r = rectTransform()->rect();
  int cellsX = 1, cellsY = 1;
  if (constraint == Constraint::FixedColumnCount) {
    cellsX = std::max(1, constraintCount);
    if (count > cellsX) cellsY = CeilDiv(count, cellsX);
  } else if (constraint == Constraint::FixedRowCount) {
    cellsY = std::max(1, constraintCount);
    if (count > cellsY) cellsX = CeilDiv(count, cellsY);
  } else {
    cellsX = Fitting(r.width - static_cast<float>(padding.horizontal()), cellSize.x, spacing.x);
    cellsY = Fitting(r.height - static_cast<float>(padding.vertical()), cellSize.y, spacing.y);
  }
  // The corner's value holds two flags, right in the remainder and lower in the quotient:
  // LowerRight is 3, which gives 1 and 1.
  int cornerX = static_cast<int>(startCorner) % 2, cornerY = static_cast<int>(startCorner) / 2;
  int perMainAxis, actualX, actualY;
  if (startAxis == Axis::Horizontal) {
    perMainAxis = cellsX;
    // Counts just the cells in use, so that the block of children is aligned and not the empty
    // space: 2 children where 5 columns fit give actualX 2.
    actualX = std::clamp(cellsX, 1, count);
    actualY = std::clamp(cellsY, 1, CeilDiv(count, perMainAxis));
  } else {
    perMainAxis = cellsY;
    actualY = std::clamp(cellsY, 1, count);
    actualX = std::clamp(cellsX, 1, CeilDiv(count, perMainAxis));
  }
  Vector2 required(static_cast<float>(actualX) * cellSize.x + static_cast<float>(actualX - 1) * spacing.x,
                   static_cast<float>(actualY) * cellSize.y + static_cast<float>(actualY - 1) * spacing.y);
  Vector2 start(GetStartOffset(0, required.x), GetStartOffset(1, required.y));
  for (int i = 0; i < count; ++i) {
    int px, py;
    if (startAxis == Axis::Horizontal) {
      px = i % perMainAxis;
      py = i / perMainAxis;
    } else {
      px = i / perMainAxis;
      py = i % perMainAxis;
    }
    // Mirrors the slot for a right or lower start: with 3 columns, slot 0 becomes 2.
    if (cornerX == 1) px = actualX - 1 - px;
    if (cornerY == 1) py = actualY - 1 - py;
    // Each step places along its own axis, so the cells' widths are known
    // before anything measures heights.
    int slot = axis == 0 ? px : py;
    SetChildAlongAxis(*children[static_cast<size_t>(i)], axis,
                      start[axis] + (cellSize[axis] + spacing[axis]) * static_cast<float>(slot), cellSize[axis]);
  }
}

void GridLayoutGroup::DescribeType(Reflect::TypeBuilder<GridLayoutGroup>& t) {
  t.Base<LayoutGroup>();
  t.Field("startCorner", &GridLayoutGroup::startCorner);
  t.Field("startAxis", &GridLayoutGroup::startAxis);
  t.Field("cellSize", &GridLayoutGroup::cellSize);
  t.Field("spacing", &GridLayoutGroup::spacing);
  t.Field("constraint", &GridLayoutGroup::constraint);
  t.Field("constraintCount", &GridLayoutGroup::constraintCount);
}

REGISTER_TYPE(GridLayoutGroup)
