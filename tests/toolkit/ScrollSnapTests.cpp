// Snapping scroll views onto whole cells, and the scroll-view helpers.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/UiFixture.h"
#include "toolkit/ui/LabelVisibilityManager.h"
#include "toolkit/ui/ScrollSnap.h"
#include "toolkit/ui/UIExtensions.h"

namespace {

// Builds a scroll view with a `ScrollSnap` on it, moves it by index, by position or by a simulated
// drag, and checks the cell it settles on. `MakeView` must come first, because it sets the shared
// `content` that `AddCells` fills; `MakeSnap` then attaches the component and runs one frame so
// that it has started. The usual setup of five 200-pixel cells over 1000 pixels puts the cell
// positions a quarter apart. The last tests cover the editor warnings, labels that follow a snap,
// and the `UIExtensions` helpers, which work on the scroll view alone.
class ScrollSnapTest : public UiTest {
 protected:
  // A one-axis scroll view: a 200-pixel viewport over `extent` pixels of content.
  ScrollRect* MakeView(bool vertical, float extent = 1000.0f, float viewport = 200.0f) {
    RectTransform* view = Element("Scroll View", {400, 300}, {viewport, viewport});
    auto* scroll = view->gameObject()->AddComponent<ScrollRect>();
    RectTransform* port = Element(*view->gameObject(), "Viewport", {}, {});
    // Anchors on both corners with zero size stretch the viewport over the whole view, so it takes
    // the size given to the view.
    port->SetPlacement({0, 0}, {1, 1}, {0, 0}, {0, 0});
    content = Element(*port->gameObject(), "Content", {}, {});
    if (vertical) {
      // Pivot and anchors sit on the top edge, so a larger `extent` makes the content grow
      // downwards.
      content->SetPivot({0.5f, 1});
      content->SetPlacement({0, 1}, {1, 1}, {0, 0}, {0, extent});
    } else {
      content->SetPivot({0, 0.5f});
      content->SetPlacement({0, 0}, {0, 1}, {0, 0}, {extent, 0});
    }
    scroll->content = content;
    scroll->viewport = port;
    scroll->horizontal = !vertical;
    scroll->vertical = vertical;
    return scroll;
  }
  ScrollSnap* MakeSnap(ScrollRect* scroll, int cells = 5, float cellSize = 200.0f) {
    auto* snap = scroll->gameObject()->AddComponent<ScrollSnap>();
    snap->cellCount = cells;
    snap->cellSize = cellSize;
    Frame();  // its start routine runs at the end of the first frame
    return snap;
  }
  void AddCells(int n) {
    // Dereferences `content`, so a view has to exist first.
    for (int i = 0; i < n; ++i) GameObject::CreateChild("Cell", *content->gameObject())->AddComponent<RectTransform>();
  }
  RectTransform* content = nullptr;
};

}  // namespace

TEST_F(ScrollSnapTest, CellsAndPositionsMapBothWays) {
  ScrollSnap* snap = MakeSnap(MakeView(false));
  ASSERT_TRUE(snap->isInitialized);
  // Cell i of n lies at i / (n - 1), here i / 4. The way back rounds to a cell and clamps
  // positions outside 0 to 1.
  const float positions[] = {0.0f, 0.25f, 0.5f, 0.75f, 1.0f};
  for (int i = 0; i < 5; ++i) {
    EXPECT_NEAR(snap->CellToPosition(i), positions[i], 1e-6f) << i;
    EXPECT_EQ(snap->PositionToCell(positions[i]), i) << i;
  }
  EXPECT_EQ(snap->PositionToCell(-0.5f), 0);
  EXPECT_EQ(snap->PositionToCell(2.0f), 4);
  EXPECT_EQ(snap->PositionToCell(0.3f), 1);  // 1.2 cells from the start
  // One cell's share of the content: 200 of 1000 pixels.
  EXPECT_FLOAT_EQ(snap->RelativeCellSize(), 0.2f);
}

TEST_F(ScrollSnapTest, SettingTheIndexClampsAndJumps) {
  ScrollSnap* snap = MakeSnap(MakeView(false));
  snap->SetIndex(-3);
  EXPECT_EQ(snap->Index(), 0);
  EXPECT_FLOAT_EQ(snap->NormalizedPosition(), 0.0f);
  snap->SetIndex(7);
  EXPECT_EQ(snap->Index(), 4);
  EXPECT_FLOAT_EQ(snap->NormalizedPosition(), 1.0f);  // at once, no animation
  EXPECT_FLOAT_EQ(snap->targetPosition, 1.0f);
}

TEST_F(ScrollSnapTest, AVerticalViewCountsOneAtTheTop) {
  ScrollSnap* snap = MakeSnap(MakeView(true));
  snap->SetIndex(1);
  // Position 1 is the top and belongs to cell 0, so cell 1 of 5 lies at 1 - 1/4.
  EXPECT_NEAR(snap->NormalizedPosition(), 0.75f, 1e-5f);
  snap->SetNormalizedPosition(0.5f);
  Frame();  // the view announces its move
  EXPECT_EQ(snap->Index(), 2);
}

TEST_F(ScrollSnapTest, EndingADragSnapsToTheNearerCellOrWhereInertiaWouldStop) {
  ScrollRect* scroll = MakeView(false);
  ScrollSnap* snap = MakeSnap(scroll);
  PointerEventData drag(nullptr);
  struct Case {
    float at;
    float velocity;  // pixels per second at release
    float target;
  };
  // 0.135 × -1851.85 / 1000 = -0.25: the view would glide on to 0.55.
  const Case cases[] = {{0.3f, 0.0f, 0.25f}, {0.45f, 0.0f, 0.5f}, {0.3f, -1851.85f, 0.5f}, {0.9f, 0.0f, 1.0f}};
  // The resting point is rounded to a cell: 0.3 × 4 = 1.2 gives cell 1 at 0.25, and 0.45 × 4 = 1.8
  // gives cell 2 at 0.5. With the velocity, 0.55 × 4 = 2.2 also gives cell 2, although the release
  // was at 0.3.
  for (const Case& c : cases) {
    snap->OnBeginDrag(drag);
    snap->SetNormalizedPosition(c.at);
    scroll->SetVelocity({c.velocity, 0.0f});
    snap->OnEndDrag(drag);
    EXPECT_FLOAT_EQ(snap->targetPosition, c.target) << c.at << " " << c.velocity;
  }
}

TEST_F(ScrollSnapTest, TheApproachIsExponentialOnGameTime) {
  ScrollRect* scroll = MakeView(false);
  ScrollSnap* snap = MakeSnap(scroll);
  PointerEventData drag(nullptr);
  snap->OnBeginDrag(drag);
  snap->SetNormalizedPosition(0.3f);
  Frame();
  EXPECT_NEAR(snap->NormalizedPosition(), 0.3f, 1e-5f);  // no snapping while dragging
  snap->OnEndDrag(drag);
  Frame();
  // The gap to the target shrinks by a factor of e^(-10 dt). One frame closes about 15 percent of
  // the 0.05 between 0.3 and 0.25, which ends near 0.2923.
  float share = 1.0f - std::exp(-10.0f / 60.0f);
  EXPECT_NEAR(snap->NormalizedPosition(), 0.3f - 0.05f * share, 1e-4f);
  Time::SetTimeScale(0.0f);
  float held = snap->NormalizedPosition();
  // At time scale 0 a step covers no time, so the position must stay exactly equal, not just
  // close.
  Frames(10);
  EXPECT_EQ(snap->NormalizedPosition(), held);
  Time::SetTimeScale(1.0f);
  Frames(120);
  EXPECT_NEAR(snap->NormalizedPosition(), 0.25f, 0.002f);
  EXPECT_EQ(snap->Index(), 1);
}

TEST_F(ScrollSnapTest, ValuesAreTakenFromAGridAfterTheFirstFrame) {
  ScrollRect* scroll = MakeView(false);
  auto* grid = content->gameObject()->AddComponent<GridLayoutGroup>();
  grid->cellSize = {200, 150};
  AddCells(6);
  // Inactive children do not count: six cells with one switched off give 5.
  content->gameObject()->GetChild(5)->SetActive(false);
  // `MakeSnap` does not fit here, since the grid and the automatic mode have to be set before the
  // first frame.
  auto* snap = scroll->gameObject()->AddComponent<ScrollSnap>();
  snap->driveValuesAutomatically = true;
  snap->layoutGroup = grid;
  snap->monitorForChanges = true;
  EXPECT_EQ(snap->cellCount, 0);
  Frame();
  EXPECT_EQ(snap->cellCount, 5);
  EXPECT_EQ(snap->cellSize, 200.0f);
  content->gameObject()->GetChild(5)->SetActive(true);
  Frame();
  EXPECT_EQ(snap->cellCount, 6);
}

// With no cells the division by n - 1 has no meaning, and content as large as the viewport leaves
// no range to scroll. The results must fall back to cell 0 and finite positions, as a NaN written
// to the content would spread into its layout.
TEST_F(ScrollSnapTest, NoCellsKeepIndexZeroAndWriteNoNaN) {
  ScrollRect* scroll = MakeView(false, 200.0f);  // content no larger than the viewport: v = 1
  ScrollSnap* snap = MakeSnap(scroll, 0, 0.0f);
  snap->SetIndex(5);
  EXPECT_EQ(snap->Index(), 0);
  EXPECT_FALSE(std::isnan(snap->NormalizedPosition()));
  EXPECT_EQ(snap->PositionToCell(0.5f), 0);
  EXPECT_EQ(snap->PositionToCell(1.0f), 0);
  EXPECT_EQ(snap->CellToPosition(3), 0.0f);
  PointerEventData drag(nullptr);
  snap->OnEndDrag(drag);
  EXPECT_FALSE(std::isnan(snap->targetPosition));
  Frames(3);
  EXPECT_FALSE(std::isnan(content->anchoredPosition().x));
}

TEST_F(ScrollSnapTest, TheEditorWarnsAboutTheScrollView) {
  struct Case {
    bool hasView, horizontal, vertical;
    const char* warning;
  };
  const Case cases[] = {{false, false, false, "ScrollSnap requires ScrollRect component."},
                        {true, true, true, "ScrollSnap requires scrolling enabled in only one dimension."},
                        {true, false, false, "ScrollSnap requires scrolling enabled in one dimension."}};
  for (const Case& c : cases) {
    // Cleared per case, so a warning from the case before cannot satisfy the check.
    log->Clear();
    GameObject* g = GameObject::Create("Snap");
    if (c.hasView) {
      auto* s = g->AddComponent<ScrollRect>();
      s->horizontal = c.horizontal;
      s->vertical = c.vertical;
    }
    g->AddComponent<ScrollSnap>()->Validate();
    EXPECT_TRUE(log->Contains(LogLevel::Warning, c.warning)) << c.warning;
  }
}

TEST_F(ScrollSnapTest, LabelsShowNearTheCurrentCell) {
  ScrollRect* scroll = MakeView(false);
  AddCells(5);
  ScrollSnap* snap = MakeSnap(scroll);
  std::vector<GameObject*> labels;
  for (int i = 0; i < 5; ++i) {
    GameObject* cell = content->gameObject()->GetChild(i);
    GameObject* label = GameObject::CreateChild("Label", *cell);
    auto* m = cell->AddComponent<LabelVisibilityManager>();
    m->scrollSnap = snap;
    m->label = label;
    // The component was added before its snap and label were assigned; switching it off and on
    // enables it again with both in place.
    m->SetEnabled(false);
    m->SetEnabled(true);
    labels.push_back(label);
  }
  snap->SetIndex(3);
  // A label shows within one cell of the current index, so index 3 leaves 2, 3 and 4 visible.
  const bool shown[] = {false, false, true, true, true};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(labels[i]->activeSelf(), shown[i]) << i;
}

TEST_F(ScrollSnapTest, VisibleCellsAndCellsAtPositions) {
  ScrollRect* scroll = MakeView(true, 1000.0f, 300.0f);
  EXPECT_EQ(UIExtensions::GetVisibleCells(*scroll), IntRange(0, -1));  // empty content
  EXPECT_EQ(UIExtensions::PositionToCell(*scroll, 0.5f), 0);
  AddCells(10);
  Frame();
  // Ten cells over 1000 pixels come to 100 each, so the 300-pixel viewport spans cells 0 to 2.
  EXPECT_EQ(UIExtensions::GetVisibleCells(*scroll), IntRange(0, 2));
  EXPECT_EQ(UIExtensions::PositionToCell(*scroll, 0.55f), 5);
  // This helper counts upwards with the position even in a vertical view: 1.0 is the last cell,
  // whereas `ScrollSnap` has cell 0 there.
  EXPECT_EQ(UIExtensions::PositionToCell(*scroll, 1.0f), 9);
  // With both axes on there is no single direction to count cells along, which is reported as an
  // error.
  scroll->horizontal = true;
  UIExtensions::GetVisibleCells(*scroll);
  EXPECT_TRUE(log->Contains(LogLevel::Error, "ScrollRect must be either vertical or horizontal to GetVisibleCells"));
}
