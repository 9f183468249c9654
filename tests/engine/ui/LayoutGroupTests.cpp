// Layout groups, layout elements and content size fitters.
#include <gtest/gtest.h>

#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/Font.h"
#include "engine/ui/HorizontalOrVerticalLayoutGroup.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiFixture.h"

namespace {

// Lays out children of known sizes with horizontal and vertical groups and compares the rectangles
// after a frame with sums done by hand. Sized makes a child whose LayoutElement states a preferred
// and a flexible width; its own 10 x 10 size is only a start that the group replaces. Changes to a
// group or its children are read back after Frame(), which runs the layout.
LayoutElement* Sized(GameObject& parent, const std::string& name, float preferredWidth, float flexibleWidth) {
  RectTransform* rt = UiElement(parent, name, {}, {10, 10});
  auto* e = rt->gameObject()->AddComponent<LayoutElement>();
  e->preferredWidth = preferredWidth;
  e->flexibleWidth = flexibleWidth;
  return e;
}

}  // namespace

TEST_F(UiTest, AHorizontalGroupSharesTheRestByFlexibleSize) {
  RectTransform* panel = Element("Bar", {400, 300}, {400, 100});
  auto* group = panel->gameObject()->AddComponent<HorizontalLayoutGroup>();
  group->padding = {10, 10, 10, 10};
  group->spacing = 10;
  // Without forced expansion the item of flexible size 0 stays at its preferred 50.
  group->childForceExpandWidth = false;
  std::vector<RectTransform*> items;
  for (float flexible : {0.0f, 1.0f, 2.0f})
    items.push_back(RectTransform::Of(Sized(*panel->gameObject(), "Item", 50, flexible)));
  // Neither an inactive child nor one that ignores layout takes a place.
  Sized(*panel->gameObject(), "Hidden", 50, 1)->gameObject()->SetActive(false);
  // Were one of these two counted, four items and three gaps would leave 350 units, 200 of them
  // preferred, and only 150 to share.
  Sized(*panel->gameObject(), "Free", 50, 1)->ignoreLayout = true;
  Frame();
  // 360 units between the padding and spacing: 150 preferred, 210 shared 0:1:2.
  EXPECT_EQ(items[0]->WorldRect(), Rect(210, 260, 50, 80));
  // 50 + 210 / 3 = 120, starting 10 after the first item's end at 260.
  EXPECT_EQ(items[1]->WorldRect(), Rect(270, 260, 120, 80));
  // 50 + 2 x 70 = 190, which ends at 590, exactly at the right padding.
  EXPECT_EQ(items[2]->WorldRect(), Rect(400, 260, 190, 80));
  // Too little room: sizes go from preferred down towards their minimum.
  panel->SetSizeDelta({100, 100});
  Frame();
  // 100 less 20 of padding and 20 of spacing leaves 60, far below the 150 preferred. Only the sum
  // is checked, not how the items divide it.
  EXPECT_NEAR(items[0]->rect().width + items[1]->rect().width + items[2]->rect().width, 60.0f, 1e-3f);
}

TEST_F(UiTest, ChildrenOfFixedSizeAreAlignedInTheGroup) {
  RectTransform* panel = Element("Row", {400, 300}, {300, 100});
  auto* group = panel->gameObject()->AddComponent<HorizontalLayoutGroup>();
  // The group then only places its children and leaves their sizes alone.
  group->childControlWidth = group->childControlHeight = false;
  group->childForceExpandWidth = group->childForceExpandHeight = false;
  group->childAlignment = TextAnchor::MiddleCenter;
  RectTransform* a = Element(*panel->gameObject(), "A", {}, {40, 20});
  RectTransform* b = Element(*panel->gameObject(), "B", {}, {60, 40});
  Frame();
  // The children take 100 of the 300 units, so the row starts 100 in from the panel's left edge at
  // 250. Each child is centred on y = 300 by its own height.
  EXPECT_EQ(a->WorldRect(), Rect(350, 290, 40, 20));
  EXPECT_EQ(b->WorldRect(), Rect(390, 280, 60, 40));
}

TEST_F(UiTest, AFittedColumnOfLabelsGrowsWithTheirText) {
  RectTransform* column = Element("Column", {400, 300}, {200, 10});
  // The anchored position stays at y = 300 while the pivot goes to the top, so 300 becomes the top
  // edge and any growth goes downwards.
  column->SetPivot({0.5f, 1});
  auto* group = column->gameObject()->AddComponent<VerticalLayoutGroup>();
  group->spacing = 5;
  group->childForceExpandHeight = false;
  // The fitter takes its height from the group's preferred height, which in turn comes from the
  // labels.
  column->gameObject()->AddComponent<ContentSizeFitter>()->verticalFit = ContentSizeFitter::FitMode::PreferredSize;
  std::vector<Text*> labels;
  for (const char* line : {"Short", "A much longer line of text that wraps in two hundred units"}) {
    auto* t = Element(*column->gameObject(), "Label", {}, {10, 10})->gameObject()->AddComponent<Text>();
    t->text = line;
    t->fontSize = 20;
    labels.push_back(t);
  }
  // One frame has to settle the whole chain: the column's width decides where the text wraps, the
  // wrapping decides the label heights, and those decide the column's height.
  Frame();
  float first = labels[0]->rectTransform()->rect().height, second = labels[1]->rectTransform()->rect().height;
  EXPECT_NEAR(first, labels[0]->LoadedFont()->LineHeight(20), 1e-3f);
  // A loose bound: it proves more than one line without fixing where the font breaks the text.
  EXPECT_GT(second, first * 1.5f);  // wrapped at the column's width
  EXPECT_NEAR(column->rect().height, first + 5 + second, 1e-3f);
  // The column keeps its top edge and grows down.
  EXPECT_NEAR(column->WorldRect().yMax(), 300.0f, 1e-3f);
  EXPECT_NEAR(labels[0]->rectTransform()->WorldRect().yMax(), 300.0f, 1e-3f);
}
