#pragma once
// What an interface event carries: the base (used flag, the event system),
// a pointer's state (position, movement, buttons, the objects it pressed,
// drags and hovers, the topmost hit), and a navigation move.
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/ui/UiEnums.h"

class EventSystem;
class GraphicRaycaster;

// One element found under a screen point.
struct RaycastResult {
  Handle<GameObject> gameObject;
  Handle<GraphicRaycaster> module;
  float distance = 0.0f;
  int depth = 0;         // draw order: higher is drawn later, on top
  int sortingOrder = 0;  // of the element's canvas
  bool overlay = true;   // a screen canvas, above every world canvas
  Vector3 worldPosition;
  Vector2 screenPosition;
  bool isValid() const { return gameObject.IsAlive(); }
};

class BaseEventData {
 public:
  explicit BaseEventData(EventSystem* system = nullptr) : eventSystem(system) {}
  virtual ~BaseEventData() = default;
  bool used() const { return used_; }
  void Use() { used_ = true; }
  void Reset() { used_ = false; }
  EventSystem* eventSystem;

 private:
  bool used_ = false;
};

class PointerEventData : public BaseEventData {
 public:
  enum class InputButton { Left = 0, Right = 1, Middle = 2 };

  using BaseEventData::BaseEventData;

  // Mouse buttons are -1 (left), -2 (right) and -3 (middle); touches count from 0.
  int pointerId = -1;
  InputButton button = InputButton::Left;
  Vector2 position;
  Vector2 delta;
  Vector2 pressPosition;
  Vector2 scrollDelta;
  float clickTime = 0.0f;  // real time of the last press
  int clickCount = 0;
  bool eligibleForClick = false;
  bool useDragThreshold = true;
  bool dragging = false;

  Handle<GameObject> pointerEnter;     // hovered
  Handle<GameObject> pointerPress;     // took the press (or will take the click)
  Handle<GameObject> rawPointerPress;  // hit by the press, handler or not
  Handle<GameObject> lastPress;
  Handle<GameObject> pointerDrag;
  std::vector<Handle<GameObject>> hovered;
  RaycastResult pointerCurrentRaycast;
  RaycastResult pointerPressRaycast;

  bool IsPointerMoving() const { return delta.sqrMagnitude() > 0.0f; }
  bool IsScrolling() const { return scrollDelta.sqrMagnitude() > 0.0f; }
  // Keeps the previous pressed object as lastPress.
  void SetPointerPress(GameObject* g) {
    if (pointerPress.Get() == g) return;
    lastPress = pointerPress;
    pointerPress = g;
  }
};

class AxisEventData : public BaseEventData {
 public:
  using BaseEventData::BaseEventData;
  Vector2 moveVector;
  MoveDirection moveDir = MoveDirection::None;
};
