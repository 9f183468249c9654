/*
 * Keeps one PointerEventData per finger or mouse button and turns each frame's input into handler
 * calls. ProcessInput first updates the selected object, then takes each pointer through raycast,
 * press or release, hover and drag, and last sends navigation to the selection. Hover, press and
 * drag state live in the pointer's data between frames, so the steps depend on what earlier ones
 * left there. Process wraps this with a flag that puts off a Release asked for by a handler.
 */
#include "engine/ui/PointerInputModule.h"

#include <algorithm>

#include "engine/ui/EventSystem.h"
#include "engine/ui/ExecuteEvents.h"

namespace {

constexpr float kDoubleClickTime = 0.3f;
constexpr float kMoveDeadZone = 0.6f;

// Finds the deepest object that is an ancestor of both, where an object counts as its own
// ancestor. Null when either is null or they share no root.
GameObject* CommonRoot(GameObject* a, GameObject* b) {
  for (GameObject* x = a; x; x = x->parent())
    for (GameObject* y = b; y; y = y->parent())
      if (x == y) return x;
  return nullptr;
}

// The chain from g up to (not including) stop, child first.
std::vector<Handle<GameObject>> Chain(GameObject* g, GameObject* stop) {
  std::vector<Handle<GameObject>> out;
  for (; g && g != stop; g = g->parent()) out.emplace_back(g);
  return out;
}

// The larger component picks the axis, and only that one is held against the dead zone. A tie goes
// to the vertical: (0.7, 0.7) is Up, while (0.5, 0.3) is None.
MoveDirection DirectionOf(Vector2 v) {
  if (std::fabs(v.x) > std::fabs(v.y)) {
    if (v.x > kMoveDeadZone) return MoveDirection::Right;
    if (v.x < -kMoveDeadZone) return MoveDirection::Left;
  } else {
    if (v.y > kMoveDeadZone) return MoveDirection::Up;
    if (v.y < -kMoveDeadZone) return MoveDirection::Down;
  }
  return MoveDirection::None;
}

}  // namespace

const PointerEventData* PointerInputModule::GetPointerData(int id) const {
  auto it = pointers_.find(id);
  return it == pointers_.end() ? nullptr : &it->second;
}

// Makes the pointer's data on first sight and otherwise returns what the last frame left. The map
// keeps the reference valid until that id is erased.
PointerEventData& PointerInputModule::Data(int id, EventSystem& system) {
  auto it = pointers_.find(id);
  if (it == pointers_.end()) {
    it = pointers_.emplace(id, PointerEventData(&system)).first;
    it->second.pointerId = id;
  }
  it->second.eventSystem = &system;
  it->second.Reset();
  return it->second;
}

void PointerInputModule::Raycast(PointerEventData& d, EventSystem& system) {
  std::vector<RaycastResult> hits;
  system.RaycastAll(d.position, hits);
  // The first hit is taken as the target, so this relies on the order RaycastAll gives. A miss
  // clears the previous target.
  d.pointerCurrentRaycast = hits.empty() ? RaycastResult{} : hits.front();
}

// Sends exits and enters only to the objects whose hover changes. Moving from button A to button B
// in one panel exits A and enters B; the panel, their common root, hears nothing.
void PointerInputModule::HandlePointerExitAndEnter(PointerEventData& d, GameObject* newEnter) {
  if (!newEnter || !d.pointerEnter) {
    // A copy is walked because handlers run inside the loop and the list belongs to the pointer's
    // shared state.
    auto hovered = d.hovered;
    for (const auto& h : hovered) ExecuteEvents::Execute(h.Get(), d, &IPointerExitHandler::OnPointerExit);
    d.hovered.clear();
    if (!newEnter) {
      d.pointerEnter = nullptr;
      return;
    }
  }
  if (d.pointerEnter.Get() == newEnter) return;
  Handle<GameObject> target = newEnter;
  GameObject* common = CommonRoot(d.pointerEnter.Get(), newEnter);
  Handle<GameObject> commonHandle = common;
  // Chain collects the whole path before the first handler runs, so reparenting in a handler
  // doesn't alter who is told.
  for (const auto& h : Chain(d.pointerEnter.Get(), common)) {
    ExecuteEvents::Execute(h.Get(), d, &IPointerExitHandler::OnPointerExit);
    std::erase(d.hovered, h);
  }
  d.pointerEnter = target;
  // The target is held by handle and looked at again here, since an exit handler may have
  // destroyed it.
  if (!target) return;
  for (const auto& h : Chain(target.Get(), commonHandle.Get())) {
    ExecuteEvents::Execute(h.Get(), d, &IPointerEnterHandler::OnPointerEnter);
    d.hovered.push_back(h);
  }
}

void PointerInputModule::ProcessPress(PointerEventData& d, bool pressed, bool released, float realTime) {
  EventSystem& system = *d.eventSystem;
  bool hover = d.pointerId == kMouseLeftId || d.pointerId >= 0;  // right and middle share the left's hover
  bool touch = d.pointerId >= 0;
  Handle<GameObject> over = d.pointerCurrentRaycast.gameObject;
  if (pressed) {
    d.eligibleForClick = true;
    d.delta = Vector2::zero();
    d.dragging = false;
    d.useDragThreshold = true;
    d.pressPosition = d.position;
    d.pointerPressRaycast = d.pointerCurrentRaycast;
    // Pressing anything but the selection (or empty space) deselects it.
    if (ExecuteEvents::GetEventHandler<ISelectHandler>(over.Get()) != system.currentSelectedGameObject())
      system.SetSelectedGameObject(nullptr, &d);
    // A finger has no hover before it lands, so the enter goes out here, ahead of the pointer
    // down.
    if (hover && d.pointerEnter.Get() != over.Get()) HandlePointerExitAndEnter(d, over.Get());
    Handle<GameObject> pressedObject =
        ExecuteEvents::ExecuteHierarchy(over.Get(), d, &IPointerDownHandler::OnPointerDown);
    // With no taker for the down event, the click handler above the hit becomes the pressed
    // object, so that a click can still follow.
    if (!pressedObject) pressedObject = ExecuteEvents::GetEventHandler<IPointerClickHandler>(over.Get());
    // Counts quick presses on the same object, timed from press to press. Presses at 1.0, 1.2 and
    // 1.4 seconds count 1, 2 and 3, as each one restarts the interval.
    if (pressedObject.Get() == d.lastPress.Get() && pressedObject && realTime - d.clickTime < kDoubleClickTime)
      ++d.clickCount;
    else
      d.clickCount = 1;
    d.clickTime = realTime;
    d.SetPointerPress(pressedObject.Get());
    d.rawPointerPress = over;
    d.pointerDrag = ExecuteEvents::GetEventHandler<IDragHandler>(over.Get());
    if (d.pointerDrag)
      ExecuteEvents::Execute(d.pointerDrag.Get(), d, &IInitializePotentialDragHandler::OnInitializePotentialDrag);
  }
  if (released) {
    ExecuteEvents::Execute(d.pointerPress.Get(), d, &IPointerUpHandler::OnPointerUp);
    // The handler is looked up from what lies under the pointer now, so letting go over a child of
    // the pressed object still clicks it.
    GameObject* clickHandler = ExecuteEvents::GetEventHandler<IPointerClickHandler>(over.Get());
    if (d.pointerPress && d.pointerPress.Get() == clickHandler && d.eligibleForClick)
      ExecuteEvents::Execute(d.pointerPress.Get(), d, &IPointerClickHandler::OnPointerClick);
    else if (d.pointerDrag && d.dragging)
      ExecuteEvents::ExecuteHierarchy(over.Get(), d, &IDropHandler::OnDrop);
    d.eligibleForClick = false;
    d.SetPointerPress(nullptr);
    d.rawPointerPress = nullptr;
    // The end of the drag follows the drop, and pointerDrag is cleared only afterwards, so drop
    // handlers still see what is being dragged.
    if (d.pointerDrag && d.dragging) ExecuteEvents::Execute(d.pointerDrag.Get(), d, &IEndDragHandler::OnEndDrag);
    d.dragging = false;
    d.pointerDrag = nullptr;
    // A lifted finger hovers nothing, so everything it entered is exited before ProcessInput
    // erases its data.
    if (touch) {
      HandlePointerExitAndEnter(d, nullptr);
    } else if (hover && over.Get() != d.pointerEnter.Get()) {
      HandlePointerExitAndEnter(d, nullptr);
      HandlePointerExitAndEnter(d, over.Get());
    }
  }
}

void PointerInputModule::ProcessDrag(PointerEventData& d, EventSystem& system) {
  if (!d.IsPointerMoving() || !d.pointerDrag) return;
  if (!d.dragging) {
    float threshold = static_cast<float>(system.pixelDragThreshold);
    // Squared lengths save the root: with a threshold of 10, a move of (6, 8) gives 100 against
    // 100 and starts the drag.
    if (!d.useDragThreshold || (d.pressPosition - d.position).sqrMagnitude() >= threshold * threshold) {
      ExecuteEvents::Execute(d.pointerDrag.Get(), d, &IBeginDragHandler::OnBeginDrag);
      d.dragging = true;
    }
  }
  if (!d.dragging) return;
  // A drag ends the press: whoever took it hears the release, and no click follows.
  if (d.pointerPress != d.pointerDrag) {
    ExecuteEvents::Execute(d.pointerPress.Get(), d, &IPointerUpHandler::OnPointerUp);
    d.eligibleForClick = false;
    d.SetPointerPress(nullptr);
    d.rawPointerPress = nullptr;
  }
  ExecuteEvents::Execute(d.pointerDrag.Get(), d, &IDragHandler::OnDrag);
}

// Returns whether the handler used the move. After a neutral stick or a turn of 90 degrees or
// more, a move goes out at once; otherwise it must wait.
bool PointerInputModule::SendMove(EventSystem& system, const UiInput& input, float realTime) {
  Vector2 movement = input.moveAxis;
  if (Mathf::Approximately(movement.x, 0.0f) && Mathf::Approximately(movement.y, 0.0f)) {
    consecutiveMoves_ = 0;
    return false;
  }
  bool similar = Vector2::Dot(movement, lastMoveVector_) > 0.0f;
  if (similar && consecutiveMoves_ > 0) {
    // With a delay of 0.5 and 10 actions per second, the second move waits 0.5 seconds and later
    // ones 0.1. The floor of 0.001 avoids dividing by zero.
    float wait = consecutiveMoves_ == 1 ? system.repeatDelay : 1.0f / std::max(0.001f, system.inputActionsPerSecond);
    if (realTime <= prevActionTime_ + wait) return false;
  }
  AxisEventData e(&system);
  e.moveVector = movement;
  e.moveDir = DirectionOf(movement);
  if (e.moveDir == MoveDirection::None) {
    consecutiveMoves_ = 0;
    return false;
  }
  ExecuteEvents::Execute(system.currentSelectedGameObject(), e, &IMoveHandler::OnMove);
  if (!similar) consecutiveMoves_ = 0;
  ++consecutiveMoves_;
  prevActionTime_ = realTime;
  lastMoveVector_ = movement;
  return e.used();
}

void PointerInputModule::Process(EventSystem& system, const UiInput& input, float realTime) {
  processing_ = true;
  ProcessInput(system, input, realTime);
  processing_ = false;
  // Releasing clears the pointer map, which would pull the data from under the running handlers'
  // callers, so it waits until ProcessInput has returned.
  if (releaseRequested_) {
    releaseRequested_ = false;
    Release();
  }
}

void PointerInputModule::ProcessInput(EventSystem& system, const UiInput& input, float realTime) {
  bool used = false;
  if (GameObject* selected = system.currentSelectedGameObject()) {
    BaseEventData e(&system);
    ExecuteEvents::Execute(selected, e, &IUpdateSelectedHandler::OnUpdateSelected);
    // A selected object that uses its update event keeps moves, submit and cancel from being sent
    // this frame.
    used = e.used();
  }

  bool touched = false;
  for (const UiTouch& t : input.touches) {
    touched = true;
    PointerEventData& d = Data(t.fingerId, system);
    bool pressed = t.phase == UiTouchPhase::Began;
    bool released = t.phase == UiTouchPhase::Ended || t.phase == UiTouchPhase::Canceled;
    // The difference must be taken before the position is overwritten. A touch that just began has
    // no earlier position to measure from.
    d.delta = pressed ? Vector2::zero() : t.position - d.position;
    d.position = t.position;
    d.button = PointerEventData::InputButton::Left;
    d.scrollDelta = Vector2::zero();
    Raycast(d, system);
    ProcessPress(d, pressed, released, realTime);
    if (!released) {
      HandlePointerExitAndEnter(d, d.pointerCurrentRaycast.gameObject.Get());
      ProcessDrag(d, system);
    } else {
      pointers_.erase(t.fingerId);
    }
  }

  if (!touched && input.mousePresent) {
    // The first mouse frame, also after a Release, has no previous position and so reports no
    // movement.
    Vector2 delta = mouseSeen_ ? input.mousePosition - lastMousePosition_ : Vector2::zero();
    lastMousePosition_ = input.mousePosition;
    mouseSeen_ = true;
    const int ids[3] = {kMouseLeftId, kMouseRightId, kMouseMiddleId};
    RaycastResult hit;
    for (int b = 0; b < 3; ++b) {
      PointerEventData& d = Data(ids[b], system);
      d.position = input.mousePosition;
      d.delta = delta;
      d.button = static_cast<PointerEventData::InputButton>(b);
      d.scrollDelta = b == 0 ? input.scrollDelta : Vector2::zero();
      if (b == 0) {
        Raycast(d, system);
        hit = d.pointerCurrentRaycast;
      } else {
        // All three buttons share one position, so the left button's raycast serves the other two.
        d.pointerCurrentRaycast = hit;
      }
      ProcessPress(d, input.mouseButtons[b].pressed, input.mouseButtons[b].released, realTime);
      if (b == 0) HandlePointerExitAndEnter(d, d.pointerCurrentRaycast.gameObject.Get());
      ProcessDrag(d, system);
      if (b == 0 && d.IsScrolling())
        ExecuteEvents::ExecuteHierarchy(d.pointerCurrentRaycast.gameObject.Get(), d, &IScrollHandler::OnScroll);
    }
  }

  if (system.sendNavigationEvents) {
    if (!used) used = SendMove(system, input, realTime);
    if (!used) {
      GameObject* selected = system.currentSelectedGameObject();
      if (input.submit && selected) {
        BaseEventData e(&system);
        ExecuteEvents::Execute(selected, e, &ISubmitHandler::OnSubmit);
      }
      // The selection is read again because the submit handler may have changed it.
      selected = system.currentSelectedGameObject();
      if (input.cancel && selected) {
        BaseEventData e(&system);
        ExecuteEvents::Execute(selected, e, &ICancelHandler::OnCancel);
      }
    }
  }
}

void PointerInputModule::Release() {
  if (processing_) {
    releaseRequested_ = true;
    return;
  }
  for (auto& [id, d] : pointers_) HandlePointerExitAndEnter(d, nullptr);
  pointers_.clear();
  mouseSeen_ = false;
}
