// The obsolete grid is defined here too.
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#include "toolkit/ui/FlexibleGridLayoutGroup.h"

#include <cmath>
#include <limits>

#include "engine/core/GameObject.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/ui/RectTransform.h"

namespace {

// Division rounded up: 7 items in 3 columns need 3 rows, and 0 items need 0. The divisor must be
// at least 1; callers clamp it or check for an empty group first.
int CeilDiv(int n, int d) { return static_cast<int>(std::ceil(static_cast<float>(n) / static_cast<float>(d))); }

// What both grids share once rows, columns and the fits are known.
struct GridPlan {
  int columns;
  int rows;
  bool vertical;
  // A fit lets ComputeCellSize overwrite that axis of the cell; without it the authored size
  // stays.
  bool fitX;
  bool fitY;
  Vector2 spacing;
  // Points at the group's own field, so the computed size is stored in the component and Place
  // then reads it from there.
  Vector2* cellSize;
  bool nudge;
};

// Shares out what is left of the rect after padding and the gaps between cells. With width 320, 3
// columns, spacing 10 and no padding, two gaps take 20 and each cell gets 100.
void ComputeCellSize(const GridPlan& p, const Rect& r, const RectOffset& pad) {
  if (p.columns <= 0 || p.rows <= 0) return;  // nothing to divide among
  const float c = static_cast<float>(p.columns), n = static_cast<float>(p.rows);
  float cw = r.width / c - (p.spacing.x / c) * (c - 1.0f) - static_cast<float>(pad.left) / c -
             static_cast<float>(pad.right) / c;
  float ch = r.height / n - (p.spacing.y / n) * (n - 1.0f) - static_cast<float>(pad.top) / n -
             static_cast<float>(pad.bottom) / n;
  Vector2 size = p.vertical ? Vector2(ch, cw) : Vector2(cw, ch);
  // When padding and gaps use up the whole rect the result is zero or negative, and the previous
  // size is kept.
  if (p.fitX && size.x > 0.0f) p.cellSize->x = size.x;
  if (p.fitY && size.y > 0.0f) p.cellSize->y = size.y;
}

std::pair<int, int> Slot(int index, int g) {
  // Avoids dividing by zero when an authored count is 0: everything then lies in a single row.
  // Otherwise index 7 with 3 per row gives place 1 in row 2, counted from zero.
  if (g == 0) return {index, 0};
  return {index % g, index / g};
}

// Positions each child from its index, first as if anchored at the upper left, then shifted or
// mirrored for the anchor. It reads the cell size through the plan, so ComputeCellSize has to run
// before it.
void Place(const GridPlan& p, const std::vector<RectTransform*>& children, const Rect& r, const RectOffset& pad,
           TextAnchor anchor, void (*setChild)(RectTransform&, int, float, float)) {
  const int g = p.vertical ? p.rows : p.columns;
  const int count = static_cast<int>(children.size());
  const Vector2 cell = *p.cellSize;
  const float left = static_cast<float>(pad.left), top = static_cast<float>(pad.top);
  const int a = static_cast<int>(anchor);
  const int column = a % 3, line = a / 3;  // 0 left/upper, 1 centre/middle, 2 right/lower
  for (int i = 0; i < count; ++i) {
    auto [k, row] = Slot(i, g);
    // Only an incomplete last row matches: 7 items by 3 give 7 / 3 = 2, the row holding the single
    // leftover, while 6 items have no row 2. With a cell of 100 and left padding of 10 the shift
    // is 55.
    float nudge = (p.nudge && g != 0 && row == count / g) ? (cell.x + left) / 2.0f : 0.0f;
    float x = nudge + static_cast<float>(k) * (p.spacing.x + cell.x) + left;
    float y = static_cast<float>(row) * (p.spacing.y + cell.y) + top;
    // Moves by half of the free width. With no padding, width 400 and 3 cells of 100 spaced by 10,
    // that is (410 - 330) / 2 = 40, leaving 40 on either side.
    if (column == 1)
      x += (r.width + p.spacing.x + 2.0f * left - (p.spacing.x + cell.x + left) * static_cast<float>(p.columns)) / 2.0f;
    // Mirrors the position, so the first child is the rightmost: in a width of 400 a cell of 100
    // at x = 5 moves to 295. The lower anchors do the same vertically and put the first row at the
    // bottom.
    if (column == 2) x = r.width - x - cell.x;
    if (line == 1)
      y += (r.height + p.spacing.y + 2.0f * top - (p.spacing.y + cell.y + top) * static_cast<float>(p.rows)) / 2.0f;
    if (line == 2) y = r.height - y - cell.y;
    setChild(*children[static_cast<size_t>(i)], 0, x, cell.x);
    setChild(*children[static_cast<size_t>(i)], 1, y, cell.y);
  }
}

// Makes the group's protected child placement callable from the helpers.
struct ChildPlacement : LayoutGroup {
  static void Set(RectTransform& child, int axis, float pos, float size) { SetChildAlongAxis(child, axis, pos, size); }
};

}  // namespace

// Chooses the columns and rows whose ratio comes nearest to parentAspect / childAspect. Since
// columns * rows is about count, the ideal column count is sqrt(wanted * count), and only whole
// numbers around it are tried. For 7 square cells in a 2:1 parent that is 3.74; 4 columns by 2
// rows match the ratio exactly and win.
std::pair<int, int> FlexibleGridLayoutGroup::FindNearClosedFormLayout(int count, float childAspect,
                                                                      float parentAspect) {
  if (count <= 0) return {0, 0};
  if (count == 1) return {1, 1};
  const float wanted = parentAspect / childAspect;
  // A group or cell without extent has no shape to match: one column.
  if (!std::isfinite(wanted) || wanted <= 0.0f) return {1, count};
  const float a = std::sqrt(wanted * static_cast<float>(count));
  const int f = static_cast<int>(std::floor(a)), e = static_cast<int>(std::ceil(a));
  // Clamped to 1 because a small ideal would otherwise offer 0 or less as a divisor. Repeated
  // candidates do no harm.
  const int candidates[] = {std::max(1, f - 1), std::max(1, f), std::max(1, f + 1), std::max(1, e), std::max(1, e + 1)};
  std::pair<int, int> best{1, count};
  float bestError = std::numeric_limits<float>::max();
  for (int k : candidates) {
    int r = CeilDiv(count, k);
    float error = std::fabs(static_cast<float>(k) / static_cast<float>(r) - wanted);
    // The strict comparison keeps the earlier candidate on a tie.
    if (error < bestError) {
      bestError = error;
      best = {k, r};
    }
  }
  return best;
}

// Answers from the counts held now, so for the computed fit types it is right only after a layout
// pass.
std::pair<int, int> FlexibleGridLayoutGroup::GetColumnAndRow(int index) const {
  return Slot(index, alignment == Alignment::Horizontal ? columns : rows);
}

int FlexibleGridLayoutGroup::ActiveChildCount() const {
  // Only a child's own active flag counts; inactive children get no share of the grid.
  int n = 0;
  for (int i = 0; i < gameObject()->childCount(); ++i)
    if (gameObject()->GetChild(i)->activeSelf()) ++n;
  return n;
}

// Does the whole layout in this one pass: the fit type settles columns and rows, the cell size
// follows from them, and the placement from both.
void FlexibleGridLayoutGroup::CalculateLayoutInputVertical() {
  LayoutGroup::CalculateLayoutInputHorizontal();
  RectTransform* self = rectTransform();
  if (!self) return;
  const Rect r = self->rect();
  const int n = ActiveChildCount();
  // Stays true where the counts are derived from the children alone or the aspect ratio; only then
  // are cells resized to fill the rect.
  bool computed = true;
  switch (fitType) {
    case FitType::AspectRatio: {
      float innerW = r.width - static_cast<float>(padding.left) - static_cast<float>(padding.right);
      float innerH = r.height - static_cast<float>(padding.top) - static_cast<float>(padding.bottom);
      // A zero inner height makes this ratio non-finite, which the search answers with a single
      // column.
      std::tie(columns, rows) = FindNearClosedFormLayout(n, childAspectRatio, innerW / innerH);
      break;
    }
    case FitType::FixedRows:
      rows = std::max(rows, 1);  // the run-time default 0 counts as the editor's 1
      columns = CeilDiv(n, rows);
      computed = false;
      break;
    case FitType::FixedColumns:
      columns = std::max(columns, 1);
      rows = CeilDiv(n, columns);
      computed = false;
      break;
    // Both counts are taken as authored. Children beyond columns * rows are still placed, in
    // further rows.
    case FitType::FixedBoth: computed = false; break;
    default: {
      // Must come before the divisions below, where k would be 0.
      if (n == 0) {
        columns = rows = 0;  // lays out nothing
        break;
      }
      // Starts from the smallest square that holds all the children, then drops a row that isn't
      // needed: 5 children give k = 3, then 2 rows and 3 columns.
      int k = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(n))));
      rows = columns = k;
      rows = CeilDiv(n, columns);
      columns = CeilDiv(n, rows);
      break;
    }
  }
  GridPlan plan{columns,           rows, alignment == Alignment::Vertical, computed, computed, spacing, &cellSize,
                nudgeLastItemsOver};
  ComputeCellSize(plan, r, padding);
  Place(plan, rectChildren(), r, padding, childAlignment, &ChildPlacement::Set);
}

void FlexibleGridLayoutGroup::DescribeType(Reflect::TypeBuilder<FlexibleGridLayoutGroup>& t) {
  t.Base<LayoutGroup>();
  t.Field("alignment", &FlexibleGridLayoutGroup::alignment);
  t.Field("fitType", &FlexibleGridLayoutGroup::fitType);
  t.Field("columns", &FlexibleGridLayoutGroup::columns);
  t.Field("rows", &FlexibleGridLayoutGroup::rows);
  t.Field("childAspectRatio", &FlexibleGridLayoutGroup::childAspectRatio);
  t.Field("spacing", &FlexibleGridLayoutGroup::spacing);
  t.Field("cellSize", &FlexibleGridLayoutGroup::cellSize);
  t.Field("nudgeLastItemsOver", &FlexibleGridLayoutGroup::nudgeLastItemsOver);
}

void LegacyFlexibleGridLayoutGroup::CalculateLayoutInputVertical() {
  LayoutGroup::CalculateLayoutInputHorizontal();
  RectTransform* self = rectTransform();
  if (!self) return;
  const Rect r = self->rect();
  // Unlike the newer grid, this counts inactive children too, so they enlarge the grid.
  const int n = gameObject()->childCount();
  const int k = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(n))));
  switch (fitType) {
    case FitType::Width:
      fitX = fitY = true;
      rows = columns = k;
      // Width keeps the square's columns and trims rows, Height the reverse: 5 children give 3
      // columns by 2 rows here and 2 by 3 there. An empty group skips the division and keeps 0 by
      // 0.
      if (n > 0) rows = CeilDiv(n, columns);
      break;
    case FitType::Height:
      fitX = fitY = true;
      rows = columns = k;
      if (n > 0) columns = CeilDiv(n, rows);
      break;
    case FitType::FixedRows:
      // Fixed counts switch both fits off, so cells keep the authored cellSize.
      fitX = fitY = false;
      rows = std::max(rows, 1);
      columns = CeilDiv(n, rows);
      break;
    case FitType::FixedColumns:
      fitX = fitY = false;
      columns = std::max(columns, 1);
      rows = CeilDiv(n, columns);
      break;
    case FitType::FixedBoth: fitX = fitY = false; break;
    default:
      fitX = fitY = true;
      rows = columns = k;
      if (n > 0) {
        rows = CeilDiv(n, columns);
        columns = CeilDiv(n, rows);
      }
      break;
  }
  GridPlan plan{columns, rows, alignment == Alignment::Vertical, fitX, fitY, spacing, &cellSize, nudgeLastItemsOver};
  ComputeCellSize(plan, r, padding);
  Place(plan, rectChildren(), r, padding, childAlignment, &ChildPlacement::Set);
}

void LegacyFlexibleGridLayoutGroup::DescribeType(Reflect::TypeBuilder<LegacyFlexibleGridLayoutGroup>& t) {
  t.Base<LayoutGroup>();
  t.Field("alignment", &LegacyFlexibleGridLayoutGroup::alignment);
  t.Field("fitType", &LegacyFlexibleGridLayoutGroup::fitType);
  t.Field("columns", &LegacyFlexibleGridLayoutGroup::columns);
  t.Field("rows", &LegacyFlexibleGridLayoutGroup::rows);
  t.Field("spacing", &LegacyFlexibleGridLayoutGroup::spacing);
  t.Field("cellSize", &LegacyFlexibleGridLayoutGroup::cellSize);
  // Every fit type sets fitX and fitY during layout, so authored values last only until the first
  // pass.
  t.Field("fitX", &LegacyFlexibleGridLayoutGroup::fitX);
  t.Field("fitY", &LegacyFlexibleGridLayoutGroup::fitY);
  t.Field("nudgeLastItemsOver", &LegacyFlexibleGridLayoutGroup::nudgeLastItemsOver);
}

REGISTER_TYPE(FlexibleGridLayoutGroup)
REGISTER_TYPE(LegacyFlexibleGridLayoutGroup)
