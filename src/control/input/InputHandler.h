#pragma once
// The play field's pointer gestures: an interface area's presses, moves,
// releases and wheel turns, in viewport units (the screen point over the
// screen size in pixels, 0..1 across, plus an offset authored in inches) and
// tagged with the kind of input that made them (a negative pointer id is a
// mouse button, any other a touch). Of two pointers down, a move of one that
// keeps them apart is a pinch instead of a drag.
#include <map>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/math/Vector2.h"
#include "engine/ui/EventHandlers.h"
#include "foundation/rules/NeighbourEnumerations.h"

namespace Reflect {
template <class T>
class TypeBuilder;
}

class InputHandler : public Component,
                     public IPointerDownHandler,
                     public IPointerUpHandler,
                     public IDragHandler,
                     public IScrollHandler {
 public:
  struct Point {
    Vector2 position;
    InputType sender = InputType::None;
  };
  struct Move {
    Vector2 position;
    Vector2 lastPosition;
    InputType sender = InputType::None;
  };
  struct Pinch {
    Vector2 position;
    Vector2 lastPosition;
    Vector2 otherPosition;  // of the pointer that stayed
  };
  struct Scroll {
    Vector2 position;
    float delta = 0.0f;  // vertical
  };

  bool useViewportOffset = true;
  bool ignoreOffsetOnNonMobilePlatforms = true;
  Vector2 viewportOffset;         // authored in inches
  std::map<int, Vector2> inputs;  // pointer id -> last viewport point, while down

  Event<const Point&> Pressed, Released, Clicked;
  Event<const Move&> Dragged;
  Event<const Pinch&> Pinched;
  Event<const Scroll&> Scrolled;

  int Count() const { return static_cast<int>(inputs.size()); }
  // Between screen pixels and viewport units, with the offset.
  Vector2 GetViewportPoint(Vector2 screenPoint) const;
  Vector2 GetScreenPoint(Vector2 viewportPoint) const;
  // The offset in viewport units that points are shifted by.
  Vector2 Offset() const { return offset_; }
  static InputType SenderOf(int pointerId) { return pointerId < 0 ? InputType::Mouse : InputType::Touch; }

  void OnPointerDown(PointerEventData& eventData) override;
  void OnPointerUp(PointerEventData& eventData) override;
  void OnDrag(PointerEventData& eventData) override;
  void OnScroll(PointerEventData& eventData) override;

  static void DescribeType(Reflect::TypeBuilder<InputHandler>& t);

 protected:
  void Awake() override;

 private:
  Vector2 offset_;
};
