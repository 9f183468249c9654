// Pointer events from the input record: raycasts to the topmost element,
// enter, exit, press, release, click, the drag sequence with its drop, and
// the selection a press makes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/ExecuteEvents.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/UiFixture.h"

namespace {

// Writes every event it hears as "<object>.<event>".
class Listener : public Component,
                 public IPointerEnterHandler,
                 public IPointerExitHandler,
                 public IPointerDownHandler,
                 public IPointerUpHandler,
                 public IPointerClickHandler,
                 public IInitializePotentialDragHandler,
                 public IBeginDragHandler,
                 public IDragHandler,
                 public IEndDragHandler,
                 public IDropHandler,
                 public IScrollHandler {
 public:
  // Has to be set before the first event, since Note uses it without a check; PointerTest::Listen
  // does so.
  std::vector<std::string>* log = nullptr;
  void Note(const char* what) { log->push_back(name() + "." + what); }
  void OnPointerEnter(PointerEventData&) override { Note("enter"); }
  void OnPointerExit(PointerEventData&) override { Note("exit"); }
  void OnPointerDown(PointerEventData&) override { Note("down"); }
  void OnPointerUp(PointerEventData&) override { Note("up"); }
  void OnPointerClick(PointerEventData&) override { Note("click"); }
  void OnInitializePotentialDrag(PointerEventData&) override { Note("potential"); }
  void OnBeginDrag(PointerEventData&) override { Note("begin"); }
  void OnDrag(PointerEventData&) override { Note("drag"); }
  void OnEndDrag(PointerEventData&) override { Note("end"); }
  void OnDrop(PointerEventData&) override { Note("drop"); }
  // Any y that isn't above zero is noted as down, including zero.
  void OnScroll(PointerEventData& e) override { Note(e.scrollDelta.y > 0 ? "scroll up" : "scroll down"); }
};

// Gives its elements Listeners that all write to one list, so a test can compare the exact order
// of events across several objects. Positions are in the pixels of the test screen, and Element
// takes a centre and a size.
class PointerTest : public UiTest {
 protected:
  // The Image is what rays hit; a Listener alone would never be found under the pointer.
  Listener* Listen(RectTransform* rt) {
    rt->gameObject()->AddComponent<Image>();
    auto* l = rt->gameObject()->AddComponent<Listener>();
    l->log = &calls;
    return l;
  }
  // Asks the event system directly, without moving the pointer or sending events. The hits come
  // topmost first, and no hit gives null.
  GameObject* TopAt(Vector2 p) {
    std::vector<RaycastResult> hits;
    events->RaycastAll(p, hits);
    return hits.empty() ? nullptr : hits.front().gameObject.Get();
  }
  std::vector<std::string> calls;
};

}  // namespace

TEST_F(PointerTest, AClickIsAPressAndReleaseOverTheSameElement) {
  Listen(Element("A", {100, 100}, {100, 100}));
  Listen(Element("B", {300, 100}, {100, 100}));
  MoveMouse({90, 90});
  Click({100, 100});
  EXPECT_EQ(calls, (std::vector<std::string>{"A.enter", "A.down", "A.potential", "A.up", "A.click"}));
  // The pointer is still over A after the click, so the next press brings no second enter.
  calls.clear();
  // Pressed on A, released over B: A hears the release, nobody clicks.
  Press({100, 100});
  Release({300, 100});
  EXPECT_EQ(calls, (std::vector<std::string>{"A.down", "A.potential", "A.up", "A.exit", "B.enter"}));
}

TEST_F(PointerTest, ADragStartsPastTheThresholdAndEndsWithADrop) {
  Listen(Element("Source", {100, 100}, {100, 100}));
  Listen(Element("Target", {400, 100}, {100, 100}));
  MoveMouse({100, 100});
  Press({100, 100});
  MoveMouse({105, 100});  // within the 10 pixel threshold
  // 40 pixels from the press, so the drag begins, and the same move also gives the first drag
  // event. The point is still on Source, which ends at 150, so there is no exit yet.
  MoveMouse({140, 100});
  // Leaving Source and entering Target are reported before the drag event of the same move.
  MoveMouse({400, 100});
  Release({400, 100});
  // The source takes press and drag alike, so it hears its release at the end.
  std::vector<std::string> expected = {"Source.enter", "Source.down", "Source.potential", "Source.begin",
                                       "Source.drag",  "Source.exit", "Target.enter",     "Source.drag",
                                       "Source.up",    "Target.drop", "Source.end"};
  EXPECT_EQ(calls, expected);
}

// The icon sits at (200, 200) inside the panel, which is (400, 300) on screen, exactly where the
// pointer goes. The topmost hit is therefore the icon, and the panel hears the events only because
// they travel up to it.
TEST_F(PointerTest, EventsBubbleToTheNearestHandler) {
  RectTransform* panel = Element("Panel", {400, 300}, {400, 400});
  Listen(panel);
  // The child draws but handles nothing; its parent takes the events.
  Element(*panel->gameObject(), "Icon", {200, 200}, {50, 50})->gameObject()->AddComponent<Image>();
  MoveMouse({400, 300});
  Click({400, 300});
  EXPECT_EQ(calls,
            (std::vector<std::string>{"Panel.enter", "Panel.down", "Panel.potential", "Panel.up", "Panel.click"}));
  calls.clear();
  // The scroll is aimed by the pointer's last position, still over the icon.
  input().scrollDelta = {0, 1};
  Frame();
  EXPECT_EQ(calls, (std::vector<std::string>{"Panel.scroll up"}));
}

// Each change is followed straight away by a new raycast with no Frame() between, so rays have to
// see the current flags and sorting orders.
TEST_F(PointerTest, RaysFindTheTopmostElement) {
  RectTransform* back = Element("Back", {400, 300}, {400, 400});
  Listen(back);
  RectTransform* front = Element("Front", {400, 300}, {100, 100});
  Listen(front);
  EXPECT_EQ(TopAt({400, 300}), front->gameObject());
  // Front spans 350 to 450, so at x = 250 only Back is hit.
  EXPECT_EQ(TopAt({250, 300}), back->gameObject());
  EXPECT_EQ(TopAt({700, 300}), nullptr);

  // A graphic that is not a ray target lets rays through.
  front->GetComponent<Image>()->raycastTarget = false;
  EXPECT_EQ(TopAt({400, 300}), back->gameObject());
  front->GetComponent<Image>()->raycastTarget = true;

  // A group that does not block rays lets them through, even when opaque;
  // a transparent group still blocks.
  auto* group = front->gameObject()->AddComponent<CanvasGroup>();
  group->blocksRaycasts = false;
  EXPECT_EQ(TopAt({400, 300}), back->gameObject());
  group->blocksRaycasts = true;
  group->alpha = 0.0f;
  EXPECT_EQ(TopAt({400, 300}), front->gameObject());

  // A canvas of higher sorting order is above, whatever the hierarchy says.
  Canvas* popup = MakeCanvas("Popup", 5);
  // Spans x from 200 to 300, over Back but clear of Front.
  RectTransform* dialog = Element(*popup->gameObject(), "Dialog", {250, 300}, {100, 100});
  Listen(dialog);
  EXPECT_EQ(TopAt({250, 300}), dialog->gameObject());
  // Now below the main canvas, so the dialog is still there but Back is hit first.
  popup->sortingOrder = -1;
  EXPECT_EQ(TopAt({250, 300}), back->gameObject());
}

TEST_F(PointerTest, MasksClipRays) {
  RectTransform* viewport = Element("Viewport", {400, 300}, {100, 100});
  viewport->gameObject()->AddComponent<RectMask2D>();
  RectTransform* item = Element(*viewport->gameObject(), "Item", {50, 50}, {300, 100});
  Listen(item);
  EXPECT_EQ(TopAt({400, 300}), item->gameObject());
  // The item reaches from 250 to 550, the viewport only from 350 to 450.
  EXPECT_EQ(TopAt({520, 300}), nullptr);  // on the item, outside the viewport
}

// The click lands on the glyph and goes up to the button, whose listener destroys both while the
// event is still being handed out. The pointer's record of what was pressed and hovered then
// refers to objects that are gone, and the following frame has to cope with that.
TEST_F(PointerTest, AHandlerThatDestroysItsObjectEndsTheEventSafely) {
  auto* button = Widget<Button>("Close", {100, 100}, {100, 100});
  Element(*button->gameObject(), "Glyph", {50, 50}, {10, 10})->gameObject()->AddComponent<Image>();
  button->onClick.AddListener([button] { Object::DestroyImmediate(button->gameObject()); });
  Click({100, 100});
  Frame();
  EXPECT_EQ(canvas->gameObject()->childCount(), 0);
}

TEST_F(PointerTest, PressingSelectsAndPressingElsewhereDeselects) {
  auto* a = Widget<Button>("A", {100, 100}, {100, 100});
  Listen(Element("Plain", {400, 100}, {100, 100}));
  Click({100, 100});
  EXPECT_EQ(events->currentSelectedGameObject(), a->gameObject());
  // Plain has a graphic and handles presses, but nothing on it can be selected, so the press
  // clears the selection.
  Click({400, 100});
  EXPECT_EQ(events->currentSelectedGameObject(), nullptr);
}

TEST_F(PointerTest, TouchesPressAndLeaveLikeTheMouse) {
  // Without this the mouse would be a second pointer and could add events of its own.
  input().mousePresent = false;
  Listen(Element("A", {100, 100}, {100, 100}));
  input().Touch(0, {100, 100}, UiTouchPhase::Began);
  Frame();
  input().Touch(0, {100, 100}, UiTouchPhase::Ended);
  Frame();
  // Unlike the mouse, a finger is gone once lifted, so the release is followed by an exit.
  EXPECT_EQ(calls, (std::vector<std::string>{"A.enter", "A.down", "A.potential", "A.up", "A.click", "A.exit"}));
  // An ended touch is dropped from the input after the frame that handled it.
  EXPECT_TRUE(input().touches.empty());
}

TEST_F(PointerTest, AClickThatSwitchesTheEventSystemOffEndsCleanly) {
  auto* button = Widget<Button>("Quit", {100, 100}, {100, 100});
  // The listener runs inside the event system's own processing, which has to finish although its
  // object has just been made inactive.
  button->onClick.AddListener([this] { events->gameObject()->SetActive(false); });
  Listen(Element("Other", {300, 100}, {100, 100}));
  MoveMouse({100, 100});
  Click({100, 100});
  EXPECT_FALSE(events->isActiveAndEnabled());
  MoveMouse({300, 100});  // nobody processes pointers now
  // Other would have noted an enter had the move been processed; the button has no Listener and
  // never writes here.
  EXPECT_TRUE(calls.empty());
}
