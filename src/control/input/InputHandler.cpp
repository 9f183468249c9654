/*
 * Turns pointer events into gesture events in viewport units. A pointer stays in the inputs map
 * from press to release with its last point, which gives a drag its starting point and a pinch its
 * second finger. Positions pass through GetViewportPoint, which adds the offset that Awake works
 * out.
 */
#include "control/input/InputHandler.h"

#include <algorithm>

#include "engine/core/Application.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/ui/EventData.h"
#include "foundation/util/Helpers.h"

namespace {
Vector2 InputHandlerScreenSize() {
  const ScreenMetrics s = Helpers::CurrentScreen();
  // At least one pixel each way, so that the divisions by the size cannot hit zero.
  return {std::max(1.0f, s.width), std::max(1.0f, s.height)};
}
}  // namespace

void InputHandler::Awake() {
  inputs.clear();
  offset_ = Vector2::zero();
  // Converted only here, so a later change to the authored offset or the screen has no effect
  // until the next Awake.
  if (useViewportOffset && (Application::isMobilePlatform() || !ignoreOffsetOnNonMobilePlatforms))
    offset_ = Helpers::DeviceToViewport(viewportOffset);
}

Vector2 InputHandler::GetViewportPoint(Vector2 screenPoint) const {
  const Vector2 size = InputHandlerScreenSize();
  // On a 1920x1080 screen with offset (0, 0.05), pixel (960, 270) gives (0.5, 0.25) and then (0.5,
  // 0.30). GetScreenPoint takes the offset off before scaling, which leads back to the same pixel.
  return Vector2(screenPoint.x / size.x, screenPoint.y / size.y) + offset_;
}

Vector2 InputHandler::GetScreenPoint(Vector2 viewportPoint) const {
  const Vector2 size = InputHandlerScreenSize();
  const Vector2 v = viewportPoint - offset_;
  return {v.x * size.x, v.y * size.y};
}

void InputHandler::OnPointerDown(PointerEventData& eventData) {
  const Vector2 p = GetViewportPoint(eventData.position);
  // Counted before anyone hears of it.
  inputs[eventData.pointerId] = p;
  Pressed.Invoke(Point{p, SenderOf(eventData.pointerId)});
}

void InputHandler::OnDrag(PointerEventData& eventData) {
  auto it = inputs.find(eventData.pointerId);
  // A pointer pressed elsewhere has no last point to move from.
  if (it == inputs.end()) return;
  const Vector2 p = GetViewportPoint(eventData.position);
  const Vector2 last = it->second;
  // Stored before the events go out, so listeners that read inputs see the new point.
  it->second = p;
  // Without a listener for pinches, a move with two pointers down is an ordinary drag.
  if (inputs.size() == 2 && !Pinched.Empty()) {
    const Vector2 q =
        inputs.begin()->first == eventData.pointerId ? std::next(inputs.begin())->second : inputs.begin()->second;
    const Vector2 size = InputHandlerScreenSize();
    const float threshold = 1.0f / std::max(size.x, size.y);
    // The threshold is held against squared distances: at 1920 pixels it is about 0.00052, so the
    // pointers must be about 0.023 apart both before and after the move. Closer than that, the
    // move goes out as a drag.
    if ((q - p).sqrMagnitude() >= threshold && (q - last).sqrMagnitude() >= threshold) {
      Pinched.Invoke(Pinch{p, last, q});
      return;
    }
  }
  Dragged.Invoke(Move{p, last, SenderOf(eventData.pointerId)});
}

void InputHandler::OnPointerUp(PointerEventData& eventData) {
  const Vector2 p = GetViewportPoint(eventData.position);
  // Removed before the events, so listeners that ask Count no longer find this pointer.
  inputs.erase(eventData.pointerId);
  const Point point{p, SenderOf(eventData.pointerId)};
  Released.Invoke(point);
  // A click follows its release, and a press that turned into a drag gives none.
  if (!eventData.dragging) Clicked.Invoke(point);
}

void InputHandler::OnScroll(PointerEventData& eventData) {
  Scrolled.Invoke(Scroll{GetViewportPoint(eventData.position), eventData.scrollDelta.y});
}

void InputHandler::DescribeType(Reflect::TypeBuilder<InputHandler>& t) {
  t.Base<Component>();
  t.Field("useViewportOffset", &InputHandler::useViewportOffset);
  t.Field("ignoreOffsetOnNonMobilePlatforms", &InputHandler::ignoreOffsetOnNonMobilePlatforms);
  t.Field("viewportOffset", &InputHandler::viewportOffset);
}

REGISTER_TYPE(InputHandler)
