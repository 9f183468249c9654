#pragma once
// A grid that chooses its columns, rows and cell size from the number of
// its active children: a near-square grid (Uniform), the grid whose shape is
// closest to the group's own (AspectRatio), or a fixed count of rows,
// columns or both with an authored cell size. The whole layout is done in
// the vertical input step; the group reports no size of its own.
#include <utility>

#include "engine/math/Vector2.h"
#include "engine/ui/LayoutGroup.h"

class FlexibleGridLayoutGroup : public LayoutGroup {
 public:
  REFLECT_NESTED_ENUM(Alignment, int, Horizontal = 0, Vertical = 1)
  REFLECT_NESTED_ENUM(FitType, int, Uniform = 0, AspectRatio = 1, FixedRows = 3, FixedColumns = 4, FixedBoth = 5)

  // Which count the children wrap at; Vertical also swaps computed sizes.
  Alignment alignment = Alignment::Horizontal;
  FitType fitType = FitType::Uniform;
  int columns = 0;
  int rows = 0;
  float childAspectRatio = 1.0f;  // width over height
  Vector2 spacing;
  Vector2 cellSize;
  bool nudgeLastItemsOver = false;  // centre an incomplete last line

  // Columns and rows for `count` cells of `childAspect` whose grid shape is
  // nearest `parentAspect`; ties keep the earlier candidate.
  static std::pair<int, int> FindNearClosedFormLayout(int count, float childAspect, float parentAspect);
  // Column and row of the child at `index`, as placed.
  std::pair<int, int> GetColumnAndRow(int index) const;

  void CalculateLayoutInputVertical() override;
  void SetLayoutHorizontal() override {}
  void SetLayoutVertical() override {}

  static void DescribeType(Reflect::TypeBuilder<FlexibleGridLayoutGroup>& t);

 private:
  int ActiveChildCount() const;
};

// The first version of the grid, kept for scenes that still use it: it
// counts inactive children too and has Width and Height fits in place of
// AspectRatio.
class [[deprecated("Use FlexibleGridLayoutGroup")]] LegacyFlexibleGridLayoutGroup : public LayoutGroup {
 public:
  REFLECT_NESTED_ENUM(Alignment, int, Horizontal = 0, Vertical = 1)
  REFLECT_NESTED_ENUM(FitType, int, Uniform = 0, Width = 1, Height = 2, FixedRows = 3, FixedColumns = 4, FixedBoth = 5)

  Alignment alignment = Alignment::Horizontal;
  FitType fitType = FitType::Uniform;
  int columns = 0;
  int rows = 0;
  Vector2 spacing;
  Vector2 cellSize;
  bool fitX = false;
  bool fitY = false;
  bool nudgeLastItemsOver = false;

  void CalculateLayoutInputVertical() override;
  void SetLayoutHorizontal() override {}
  void SetLayoutVertical() override {}

  static void DescribeType(Reflect::TypeBuilder<LegacyFlexibleGridLayoutGroup> & t);
};
