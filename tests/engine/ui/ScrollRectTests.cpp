// Scroll views: dragging, clamped and elastic edges, inertia, normalised
// positions, the wheel and a linked scrollbar.
#include <gtest/gtest.h>

#include "engine/ui/RectMask2D.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Scrollbar.h"
#include "engine/ui/UiFixture.h"

namespace {

// Builds one vertical scroll view for the tests and drives it through simulated mouse input. SetUp
// nests a masked viewport in a 200 x 200 view and a 1000-unit content in the viewport, which
// leaves 800 units to scroll. Drag ends with the button still down, so a test can look at the
// stretched or moved content before it calls Release. Results are read back through Y(), where 0
// shows the top of the content and 800 its end.
class ScrollTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    RectTransform* view = Element("Scroll View", {400, 300}, {200, 200});
    scroll = view->gameObject()->AddComponent<ScrollRect>();
    RectTransform* viewport = Element(*view->gameObject(), "Viewport", {}, {});
    viewport->SetPlacement({0, 0}, {1, 1}, {0, 0}, {0, 0});
    viewport->gameObject()->AddComponent<RectMask2D>();
    viewport->gameObject()->AddComponent<Image>();
    content = Element(*viewport->gameObject(), "Content", {}, {});
    content->SetPivot({0.5f, 1});
    // Anchored along the viewport's top edge with its pivot at the top, so the anchored y is the
    // distance scrolled.
    content->SetPlacement({0, 1}, {1, 1}, {0, 0}, {0, 1000});
    content->gameObject()->AddComponent<Image>();
    scroll->content = content;
    scroll->viewport = viewport;
    scroll->horizontal = false;
    Frame();
  }
  // A drag from y0 to y1 in steps, the threshold crossed on the first.
  void Drag(float y0, float y1) {
    Press({400, y0});
    // The 20 units spent here do not move the content: dragging from 250 to 370 scrolls 370 - 270
    // = 100.
    MoveMouse({400, y0 + (y1 > y0 ? 20.0f : -20.0f)});
    MoveMouse({400, y1});
  }
  float Y() const { return content->anchoredPosition().y; }
  ScrollRect* scroll = nullptr;
  RectTransform* content = nullptr;
};

}  // namespace

TEST_F(ScrollTest, DraggingMovesTheContentAndItGlidesOnAfterRelease) {
  Drag(250, 370);
  EXPECT_NEAR(Y(), 100.0f, 1e-3f);
  Release({400, 370});
  float atRelease = Y();
  Frames(10);
  EXPECT_GT(Y(), atRelease);
  float speed = scroll->velocity().y;
  Frames(10);
  EXPECT_LT(scroll->velocity().y, speed);
  Frames(600);
  EXPECT_EQ(scroll->velocity().y, 0.0f);
  EXPECT_LE(Y(), 800.0f + 1.0f);  // it never stays past the end
}

TEST_F(ScrollTest, ClampedContentStopsAtItsEdges) {
  scroll->movementType = ScrollRect::MovementType::Clamped;
  Drag(300, 150);  // pulling the top of the content down into view
  EXPECT_EQ(Y(), 0.0f);
  Release({400, 150});
  // Normalised 0 is the bottom, which puts Y at 800.
  scroll->SetVerticalNormalizedPosition(0.0f);
  Drag(150, 400);
  EXPECT_NEAR(Y(), 800.0f, 1e-3f);
}

TEST_F(ScrollTest, ElasticContentStretchesLessThanThePointerAndSpringsBack) {
  scroll->inertia = false;
  Drag(300, 150);
  EXPECT_LT(Y(), 0.0f);
  // The pointer travels 150 - 20 = 130 past the threshold, and the stretch must stay short of
  // that.
  EXPECT_GT(Y(), -130.0f);
  Release({400, 150});
  Frames(60);
  EXPECT_NEAR(Y(), 0.0f, 1.0f);
}

TEST_F(ScrollTest, NormalisedPositionsTheWheelAndAScrollbar) {
  EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 1.0f);  // the top
  scroll->SetVerticalNormalizedPosition(0.0f);
  EXPECT_NEAR(Y(), 800.0f, 1e-3f);
  scroll->SetVerticalNormalizedPosition(0.5f);
  EXPECT_NEAR(Y(), 400.0f, 1e-3f);

  scroll->scrollSensitivity = 20;
  input().MoveMouse({400, 300});
  input().scrollDelta = {0, -1};  // turned towards the player: further down the list
  Frame();
  EXPECT_NEAR(Y(), 420.0f, 1e-3f);

  RectTransform* bar = Element(*scroll->gameObject(), "Scrollbar", {210, 100}, {20, 200});
  bar->gameObject()->AddComponent<Image>();
  RectTransform* handle = Element(*bar->gameObject(), "Handle", {}, {});
  auto* scrollbar = bar->gameObject()->AddComponent<Scrollbar>();
  scrollbar->direction = Scrollbar::Direction::BottomToTop;
  scrollbar->handleRect = handle;
  scroll->verticalScrollbar = scrollbar;
  // The scrollbar was assigned while the view was already enabled, so the enabling is run again
  // with it in place.
  scroll->SetEnabled(false);
  scroll->SetEnabled(true);
  scroll->SetVerticalNormalizedPosition(0.25f);
  Frame();
  // The handle covers the visible share, 200 / 1000.
  EXPECT_NEAR(scrollbar->size(), 0.2f, 1e-4f);
  EXPECT_NEAR(scrollbar->value(), 0.25f, 1e-4f);
  // The link also works the other way: the bar's top value scrolls the content to its top.
  scrollbar->SetValue(1.0f);
  EXPECT_NEAR(Y(), 0.0f, 1e-3f);
}
