// Rectangles: anchors, pivot, anchored position and size delta against the
// parent, followed through screen changes, scale factors and re-parenting.
#include <gtest/gtest.h>

#include "engine/ui/CanvasScaler.h"
#include "engine/ui/UiFixture.h"

namespace {

// Places elements by anchors, pivot and size delta and checks where they end up on screen, mostly
// through ExpectRect. Changes to an element itself are usually read back at once, while a new
// screen size, scale mode or parent is followed by a frame where the canvas has to catch up.
// Positions count from the parent's anchor point, so the expected numbers follow from the parent's
// size. ExpectRect compares each side within 0.001 and names the element, as one loop checks
// several.
void ExpectRect(const RectTransform& rt, Rect expected) {
  Rect r = rt.WorldRect();
  EXPECT_NEAR(r.x, expected.x, 1e-3f) << rt.name();
  EXPECT_NEAR(r.y, expected.y, 1e-3f) << rt.name();
  EXPECT_NEAR(r.width, expected.width, 1e-3f) << rt.name();
  EXPECT_NEAR(r.height, expected.height, 1e-3f) << rt.name();
}

}  // namespace

TEST_F(UiTest, AnchoredChildrenFollowAScreenResize) {
  struct Case {
    const char* name;
    // Size is added to the span between the anchors: stretch has a span of 800 and a size of -20,
    // which makes 780. Where both anchors coincide the span is zero and size is the plain width
    // and height.
    Vector2 anchorMin, anchorMax, pivot, position, size;
    Rect at800x600, at1000x400;
  };
  const Case cases[] = {
      // Stretched with a 10 unit margin on every side.
      {"stretch", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -20}, {10, 10, 780, 580}, {10, 10, 980, 380}},
      // Pinned 20 from the top right corner.
      {"corner", {1, 1}, {1, 1}, {1, 1}, {-20, -20}, {100, 50}, {680, 530, 100, 50}, {880, 330, 100, 50}},
      // Centred, its pivot at its bottom left.
      {"centre", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {40, 30}, {400, 300, 40, 30}, {500, 200, 40, 30}},
      // A bottom bar a quarter of the height tall.
      {"bar", {0, 0}, {1, 0.25f}, {0.5f, 0}, {0, 0}, {0, 0}, {0, 0, 800, 150}, {0, 0, 1000, 100}},
  };
  std::vector<RectTransform*> rects;
  for (const Case& c : cases) {
    // The empty position and size are placeholders that SetPlacement overwrites.
    RectTransform* rt = Element(c.name, {}, {});
    rt->SetPivot(c.pivot);
    rt->SetPlacement(c.anchorMin, c.anchorMax, c.position, c.size);
    rects.push_back(rt);
  }
  // Checked before any frame has run, so setting the placement alone must be enough.
  for (size_t i = 0; i < rects.size(); ++i) ExpectRect(*rects[i], cases[i].at800x600);
  ui->SetScreenSize({1000, 400});
  // The canvas takes up the new screen size in the frame. The corner element then starts at 1000 -
  // 20 - 100 = 880 and 400 - 20 - 50 = 330.
  Frame();
  for (size_t i = 0; i < rects.size(); ++i) ExpectRect(*rects[i], cases[i].at1000x400);
}

TEST_F(UiTest, NestedElementsAndTheScaleFactor) {
  auto* scaler = canvas->gameObject()->AddComponent<CanvasScaler>();
  scaler->uiScaleMode = CanvasScaler::ScaleMode::ScaleWithScreenSize;
  scaler->referenceResolution = {400, 300};
  Frame();
  // 800 / 400 and 600 / 300 agree, so the way the two are matched makes no difference here.
  EXPECT_FLOAT_EQ(canvas->scaleFactor(), 2.0f);
  RectTransform* panel = Element("Panel", {100, 75}, {100, 50});
  RectTransform* inner = Element(*panel->gameObject(), "Inner", {}, {});
  // The anchors span the right half of the panel, 50 units, and the size takes 10 off: 40 units or
  // 80 pixels. It is centred in that half, 5 units in from each end, hence 105 units or 210
  // pixels.
  inner->SetPlacement({0.5f, 0}, {1, 1}, {0, 0}, {-10, 0});
  // Canvas units are two pixels: the panel spans 100..300 x 100..200.
  ExpectRect(*panel, {100, 100, 200, 100});
  ExpectRect(*inner, {210, 100, 80, 100});
  panel->SetSizeDelta({200, 50});
  // The panel grows equally to both sides, so its middle, where the inner element's left anchor
  // sits, doesn't move. The half is now 100 units wide, less 10, which is 180 pixels.
  ExpectRect(*inner, {210, 100, 180, 100});
}

// The rows have a width ratio of 2 and a height ratio of 1 or 0.5. Expand takes the smaller ratio
// and Shrink the larger; a plain average in the half-way row would give 1.25 instead of 1.
TEST_F(UiTest, CanvasScalerMatchesWidthHeightOrBoth) {
  struct Case {
    CanvasScaler::ScreenMatchMode mode;
    float match;
    Vector2 screen;
    float factor;
  };
  const Case cases[] = {
      {CanvasScaler::ScreenMatchMode::MatchWidthOrHeight, 0.0f, {1600, 600}, 2.0f},
      {CanvasScaler::ScreenMatchMode::MatchWidthOrHeight, 1.0f, {1600, 600}, 1.0f},
      // Half way between 2x and 0.5x in the logarithm is 1x.
      {CanvasScaler::ScreenMatchMode::MatchWidthOrHeight, 0.5f, {1600, 300}, 1.0f},
      {CanvasScaler::ScreenMatchMode::Expand, 0.0f, {1600, 300}, 0.5f},
      {CanvasScaler::ScreenMatchMode::Shrink, 0.0f, {1600, 300}, 2.0f},
  };
  // The scaler stands alone without an object or canvas, because the factor depends only on its
  // fields and the arguments.
  CanvasScaler scaler;
  scaler.uiScaleMode = CanvasScaler::ScaleMode::ScaleWithScreenSize;
  scaler.referenceResolution = {800, 600};
  for (const Case& c : cases) {
    scaler.screenMatchMode = c.mode;
    scaler.matchWidthOrHeight = c.match;
    EXPECT_NEAR(scaler.ComputeScaleFactor(c.screen, 96), c.factor, 1e-5f);
  }
}

TEST_F(UiTest, MovingTheTransformMovesTheAnchoredPosition) {
  RectTransform* a = Element("A", {100, 100}, {10, 10});
  a->transform().SetLocalPosition(a->transform().localPosition() + Vector3(5, -5, 0));
  EXPECT_EQ(a->anchoredPosition(), Vector2(105, 95));
  a->SetSizeDelta({20, 20});
  // The resize works from the moved position: 105 - 10 and 95 - 10. A stale one would put the
  // element back around (100, 100).
  ExpectRect(*a, {95, 85, 20, 20});
}

TEST_F(UiTest, ReparentingKeepsTheWorldPlaceOrTheAnchoredPosition) {
  RectTransform* left = Element("Left", {200, 300}, {400, 600});
  RectTransform* right = Element("Right", {600, 300}, {400, 600});
  RectTransform* item = Element(*left->gameObject(), "Item", {50, 50}, {20, 20});
  ExpectRect(*item, {40, 40, 20, 20});
  // With true the place on screen is kept and the anchored position is recomputed: Right starts at
  // x = 400, so 50 becomes -350.
  item->transform().SetParent(&right->transform(), true);
  ExpectRect(*item, {40, 40, 20, 20});
  EXPECT_EQ(item->anchoredPosition(), Vector2(-350, 50));
  item->transform().SetParent(&left->transform(), false);
  // With false the anchored position is what carries over, so the old one has to be set again to
  // bring the item back.
  item->SetAnchoredPosition({50, 50});
  ExpectRect(*item, {40, 40, 20, 20});
}

TEST_F(UiTest, AnElementMovedToAnotherParentIsPlacedThereByTheNextFrame) {
  RectTransform* left = Element("Left", {200, 300}, {400, 600});
  RectTransform* right = Element("Right", {700, 300}, {200, 600});
  RectTransform* item = Element(*left->gameObject(), "Item", {50, 50}, {20, 20});
  GameObject* debris = GameObject::Create("Debris");
  GameObject* holder = GameObject::Create("Holder");
  // Settles the first layout, so that the change of parent happens between two frames.
  Frame();
  // Objects that are no interface elements change parent all the time.
  debris->transform().SetParent(&holder->transform(), true);
  item->transform().SetParent(&right->transform(), false);
  Frame();
  // Local positions count from the parent's pivot, the centre of Right at (100, 300) within it: 50
  // - 100 and 50 - 300. Under Left x was -150, so a stale value would show.
  EXPECT_EQ(item->transform().localPosition(), Vector3(-50, -250, 0));
}

TEST_F(UiTest, InactiveAndDestroyedElementsLeaveTheCanvasConsistent) {
  RectTransform* panel = Element("Panel", {400, 300}, {200, 200});
  RectTransform* child = Element(*panel->gameObject(), "Child", {10, 10}, {20, 20});
  panel->gameObject()->SetActive(false);
  // Moved while inactive, and the child must still follow once the panel is active again: the
  // panel then starts at (0, 0), and so does the child.
  panel->SetAnchoredPosition({100, 100});
  panel->gameObject()->SetActive(true);
  ExpectRect(*child, {0, 0, 20, 20});
  Object::Destroy(panel->gameObject());
  // Destroy takes effect during the frame, not at the call, so the children are counted after it.
  Frame();
  EXPECT_EQ(canvas->gameObject()->childCount(), 0);
}
