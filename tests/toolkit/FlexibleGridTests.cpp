// Grids that choose their rows, columns and cell size.
#include <gtest/gtest.h>

#include "engine/ui/UiFixture.h"
#include "toolkit/ui/FlexibleGridLayoutGroup.h"

#pragma GCC diagnostic ignored "-Wdeprecated-declarations"

namespace {

// Builds grids with a chosen number of children, runs a frame so that the layout happens, and
// compares the rows, columns and cell size written back to the grid with the children's
// rectangles. MakeGrid adds the children to a shared list, which X and the tests read by index. A
// test that builds a second grid has to clear that list first, or the indices would still point at
// the earlier cells.
class GridTest : public UiTest {
 protected:
  template <class G = FlexibleGridLayoutGroup>
  G* MakeGrid(Vector2 size, int children) {
    RectTransform* panel = Element("Grid", {400, 300}, size);
    auto* grid = panel->gameObject()->AddComponent<G>();
    // The cells start at 10 by 10, so a size of 100 can only come from the layout.
    for (int i = 0; i < children; ++i) cells.push_back(UiElement(*panel->gameObject(), "Cell", {}, {10, 10}));
    return grid;
  }
  float X(int i) const { return cells[static_cast<size_t>(i)]->WorldRect().x; }
  std::vector<RectTransform*> cells;
};

}  // namespace

TEST(FlexibleGrid, NearClosedFormLayouts) {
  struct Case {
    int count;
    float child, parent;
    int columns, rows;
  };
  const Case cases[] = {
      {0, 1, 1, 0, 0}, {1, 1, 3, 1, 1}, {6, 1, 2, 4, 2},  // candidates 2, 3, 4, 4, 5: the first exact one wins
      {4, 1, 1, 2, 2}, {3, 2, 1, 1, 3}, {5, 1, 0, 1, 5},  // a group without width: one column
  };
  // For six square children in a parent twice as wide as high, 4 by 2 matches the ratio exactly,
  // while 3 by 2 gives 1.5. For three children of ratio 2 in a square, one column gives 2 / 3,
  // nearer to 1 than the 2 of a two by two grid.
  for (const Case& c : cases) {
    auto [columns, rows] = FlexibleGridLayoutGroup::FindNearClosedFormLayout(c.count, c.child, c.parent);
    EXPECT_EQ(columns, c.columns) << c.count << " at " << c.parent;
    EXPECT_EQ(rows, c.rows) << c.count << " at " << c.parent;
  }
}

TEST_F(GridTest, UniformAndAspectRatioChooseRowsColumnsAndCells) {
  struct Case {
    FlexibleGridLayoutGroup::FitType fit;
    Vector2 size;
    int children, columns, rows;
    Vector2 cell;
  };
  const Case cases[] = {
      {FlexibleGridLayoutGroup::FitType::Uniform, {300, 300}, 7, 3, 3, {100, 100}},
      {FlexibleGridLayoutGroup::FitType::Uniform, {300, 300}, 5, 3, 2, {100, 150}},
      {FlexibleGridLayoutGroup::FitType::AspectRatio, {400, 200}, 6, 4, 2, {100, 100}},
  };
  // Uniform takes the root of the count rounded up as columns, then as many rows as needed: 5
  // gives 3 columns and 2 rows, so cells of 300 / 3 by 300 / 2. The aspect case fills 400 by 200
  // with 4 by 2 square cells.
  for (const Case& c : cases) {
    cells.clear();
    auto* grid = MakeGrid(c.size, c.children);
    grid->fitType = c.fit;
    Frame();
    EXPECT_EQ(grid->columns, c.columns) << c.children;
    EXPECT_EQ(grid->rows, c.rows) << c.children;
    EXPECT_EQ(grid->cellSize, c.cell) << c.children;
    EXPECT_EQ(cells.back()->WorldRect().size(), c.cell);
    // Destroyed at once so that the next case starts without this grid in the scene.
    Object::DestroyImmediate(grid->gameObject());
  }
}

TEST_F(GridTest, SpacingPaddingAndTheVerticalSwap) {
  auto* grid = MakeGrid({320, 210}, 4);
  grid->spacing = {20, 10};
  grid->padding = {10, 10, 0, 0};
  Frame();
  // (320 - 20 - 20) / 2 across, (210 - 10) / 2 down.
  EXPECT_EQ(grid->cellSize, Vector2(140, 100));
  EXPECT_EQ(X(1) - X(0), 160.0f);
  grid->alignment = FlexibleGridLayoutGroup::Alignment::Vertical;
  Frame();
  // The vertical alignment exchanges the two sides of the cell computed above. The last of four
  // children is still at column 1, row 1.
  EXPECT_EQ(grid->cellSize, Vector2(100, 140));
  EXPECT_EQ(grid->GetColumnAndRow(3), std::make_pair(1, 1));
}

TEST_F(GridTest, TheLastIncompleteLineIsNudgedByHalfACellAndThePadding) {
  // Five children leave two in the second row of three, so that row is nudged. Six fill it, and
  // nothing moves.
  for (int n : {5, 6}) {
    cells.clear();
    auto* grid = MakeGrid({300, 300}, n);
    grid->fitType = FlexibleGridLayoutGroup::FitType::FixedColumns;
    grid->columns = 3;
    grid->cellSize = {50, 50};
    grid->padding.left = 10;
    grid->nudgeLastItemsOver = true;
    Frame();
    EXPECT_EQ(grid->rows, 2);
    // The padding does not widen the gap between neighbours; it counts in the nudge alone.
    EXPECT_EQ(X(1) - X(0), 50.0f);
    EXPECT_EQ(X(3) - X(0), n == 5 ? 30.0f : 0.0f) << n;  // (50 + 10) / 2
    EXPECT_EQ(X(4) - X(1), n == 5 ? 30.0f : 0.0f) << n;
    EXPECT_EQ(grid->cellSize, Vector2(50, 50));  // authored, not computed
    Object::DestroyImmediate(grid->gameObject());
  }
}

TEST_F(GridTest, ChildAlignmentMovesTheCells) {
  auto* grid = MakeGrid({300, 300}, 1);
  grid->fitType = FlexibleGridLayoutGroup::FitType::FixedBoth;
  grid->columns = grid->rows = 1;
  grid->cellSize = {100, 100};
  // The grid is centred on (400, 300) and covers x 250 to 550 and y 150 to 450. The lower right
  // cell therefore starts at 250 + 200 = 450 and 150, the centred one at 350 and 250.
  grid->childAlignment = TextAnchor::LowerRight;
  Frame();
  // x = 300 - 0 - 100 from the left, y = 300 - 0 - 100 from the top.
  EXPECT_EQ(cells[0]->WorldRect(), Rect(450, 150, 100, 100));
  grid->childAlignment = TextAnchor::MiddleCenter;
  Frame();
  EXPECT_EQ(cells[0]->WorldRect(), Rect(350, 250, 100, 100));
}

TEST_F(GridTest, EmptyAndZeroCountsDivideByNothing) {
  auto* uniform = MakeGrid({300, 300}, 0);
  // An unusual size, to show that a grid without children keeps what was authored.
  uniform->cellSize = {7, 7};
  Frame();
  EXPECT_EQ(uniform->columns, 0);
  EXPECT_EQ(uniform->rows, 0);
  EXPECT_EQ(uniform->cellSize, Vector2(7, 7));
  uniform->fitType = FlexibleGridLayoutGroup::FitType::AspectRatio;
  Frame();
  EXPECT_EQ(uniform->columns, 0);

  cells.clear();
  auto* rows = MakeGrid({300, 300}, 4);
  rows->fitType = FlexibleGridLayoutGroup::FitType::FixedRows;  // rows left at 0
  Frame();
  // A fixed count of 0 is raised to 1 and written back to the field, so the four children share
  // one row, and below one column.
  EXPECT_EQ(rows->rows, 1);
  EXPECT_EQ(rows->columns, 4);
  rows->fitType = FlexibleGridLayoutGroup::FitType::FixedColumns;
  rows->columns = 0;
  Frame();
  EXPECT_EQ(rows->columns, 1);
  EXPECT_EQ(rows->rows, 4);
}

TEST_F(GridTest, TheLegacyGridCountsInactiveChildrenAndFitsByWidth) {
  auto* grid = MakeGrid<LegacyFlexibleGridLayoutGroup>({300, 300}, 5);
  cells.back()->gameObject()->SetActive(false);
  Frame();
  // Counting the four active children alone would have given 2 by 2.
  EXPECT_EQ(grid->columns, 3);  // 5 children counted, as in the first version
  EXPECT_EQ(grid->rows, 2);
  EXPECT_TRUE(grid->fitX);
  grid->fitType = LegacyFlexibleGridLayoutGroup::FitType::Width;
  Frame();
  EXPECT_EQ(grid->columns, 3);
  EXPECT_EQ(grid->rows, 2);
  grid->fitType = LegacyFlexibleGridLayoutGroup::FitType::FixedBoth;
  grid->cellSize = {10, 10};
  Frame();
  // With both counts fixed the legacy grid does not fit the width, so the authored cell size
  // stays.
  EXPECT_FALSE(grid->fitX);
  EXPECT_EQ(grid->cellSize, Vector2(10, 10));
}
