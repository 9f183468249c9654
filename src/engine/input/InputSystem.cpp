/*
 * Collects the events of all sources once per frame and turns them into the state that game code
 * reads until the next frame. BeginFrame clears what lasted one frame, polls the sources, passes
 * each event through Apply in order, then publishes the touches and updates the gamepads. Apply
 * changes keys, mouse, touches and the device list, and queues pointer events beside them. The
 * static Input and Gamepads functions at the end forward to the current engine's InputSystem.
 */
#include "engine/input/InputSystem.h"

#include <algorithm>
#include <stdexcept>

#include "engine/core/Time.h"

namespace {
// Keys outside 0 to 511 fall into slot 0, which SetKey ignores and the getters answer with false.
int Slot(KeyCode key) {
  int v = static_cast<int>(key);
  return v >= 0 && v < 512 ? v : 0;
}
// Mouse buttons are stored as keys counted up from Mouse0, so they share the held, down and up
// tables. Callers check for 0 to 6 first.
KeyCode MouseKey(int button) { return static_cast<KeyCode>(static_cast<int>(KeyCode::Mouse0) + button); }
}  // namespace

InputSystem::InputSystem() = default;
InputSystem::~InputSystem() = default;

InputSystem* InputSystem::Find() { return Engine::FindCurrentSystem<InputSystem>(); }

InputSystem& InputSystem::Of() { return Engine::CurrentSystem<InputSystem>(); }

void InputSystem::AddSource(std::unique_ptr<InputSource> source) {
  if (source) sources_.push_back(std::move(source));
}

// The event waits for the next BeginFrame, which applies it after those of the sources.
void InputSystem::Inject(InputEvent event) { injected_.push_back(std::move(event)); }

std::vector<GamepadDevice*> InputSystem::devices() const {
  std::vector<GamepadDevice*> out;
  for (const auto& d : devices_) out.push_back(d.get());
  return out;
}

GamepadDevice* InputSystem::FindDevice(int64_t id) const {
  for (const auto& d : devices_)
    if (d->id() == id) return d.get();
  return nullptr;
}

// Only a change of the held state makes an edge, so a repeated KeyDown gives no second GetKeyDown.
// A key pressed and let go within one frame reports both down and up while GetKey is already
// false.
void InputSystem::SetKey(KeyCode key, bool down) {
  int s = Slot(key);
  if (s == 0) return;
  if (down) {
    if (!held_[static_cast<size_t>(s)]) {
      down_[static_cast<size_t>(s)] = true;
      anyDown_ = true;
    }
    held_[static_cast<size_t>(s)] = true;
  } else {
    if (held_[static_cast<size_t>(s)]) up_[static_cast<size_t>(s)] = true;
    held_[static_cast<size_t>(s)] = false;
  }
}

// The new device, possibly null, is stored before the event fires, so handlers that ask for the
// active device already get it.
void InputSystem::SetActive(GamepadDevice* device) {
  if (active_ == device) return;
  active_ = device;
  onActiveDeviceChanged.Invoke(device);
}

// A negative argument keeps the present fact, and the event fires only when one of the two really
// changes.
void InputSystem::SetDeviceFacts(int mousePresent, int touchSupported) {
  const bool mouse = mousePresent >= 0 ? mousePresent != 0 : mousePresent_;
  const bool touch = touchSupported >= 0 ? touchSupported != 0 : touchSupported_;
  if (mouse == mousePresent_ && touch == touchSupported_) return;
  mousePresent_ = mouse;
  touchSupported_ = touch;
  onDeviceFactsChanged.Invoke();
}

void InputSystem::Apply(const InputEvent& e, double time) {
  switch (e.type) {
    case InputEventType::KeyDown: SetKey(e.key, true); break;
    case InputEventType::KeyUp: SetKey(e.key, false); break;
    case InputEventType::Text: text_ += e.text; break;
    case InputEventType::MouseMove: {
      Vector2 delta = e.position - mouse_;
      mouse_ = e.position;
      pointers_.push_back({PointerEventType::Move, -1, e.position, delta, true});
      break;
    }
    case InputEventType::MouseDown:
    case InputEventType::MouseUp: {
      bool down = e.type == InputEventType::MouseDown;
      // A click that carries a position moves the mouse without a Move event, and the next
      // MouseMove measures its delta from here.
      if (e.hasPosition) mouse_ = e.position;
      if (e.button >= 0 && e.button < 7) SetKey(MouseKey(e.button), down);
      // Buttons 0, 1 and 2 become pointers -1, -2 and -3. A button above 6 sets no key but is
      // still queued as a pointer.
      pointers_.push_back({down ? PointerEventType::Down : PointerEventType::Up, -(e.button + 1), mouse_, {}, true});
      break;
    }
    case InputEventType::MouseWheel:
      scroll_ += e.delta;
      pointers_.push_back({PointerEventType::Scroll, -1, mouse_, e.delta, true});
      break;
    case InputEventType::TouchDown: {
      // A source's finger owns at most one slot, and an ended touch keeps its slot until the next
      // BeginFrame.
      bool exists =
          std::any_of(touchSlots_.begin(), touchSlots_.end(), [&](const TouchSlot& t) { return t.sourceId == e.id; });
      if (exists) break;
      int live = 0;
      for (const TouchSlot& t : touchSlots_)
        if (t.touch.phase != TouchPhase::Ended && t.touch.phase != TouchPhase::Canceled) ++live;
      // With multi-touch off, a new finger is ignored while another is still down; ended and
      // cancelled touches do not count.
      if (!multiTouch_ && live > 0) break;
      // Takes the lowest free finger id, whatever number the source uses: with 0 and 2 taken, the
      // new touch gets 1.
      int id = 0;
      while (std::any_of(touchSlots_.begin(), touchSlots_.end(),
                         [&](const TouchSlot& t) { return t.touch.fingerId == id; }))
        ++id;
      TouchSlot slot{e.id, Touch{id, e.position, e.position, {}, 0.0f, 1, TouchPhase::Began}, false, true};
      touchSlots_.push_back(slot);
      pointers_.push_back({PointerEventType::Down, id, e.position, {}, false});
      break;
    }
    case InputEventType::TouchMove:
    case InputEventType::TouchUp:
    case InputEventType::TouchCancel: {
      auto it =
          std::find_if(touchSlots_.begin(), touchSlots_.end(), [&](const TouchSlot& t) { return t.sourceId == e.id; });
      if (it == touchSlots_.end()) break;
      Touch& t = it->touch;
      Vector2 at = e.hasPosition ? e.position : t.position;
      Vector2 delta = at - t.position;
      // The touch sums its movement over the frame while each pointer event carries its own step:
      // x going from 10 to 14 to 20 gives a deltaPosition of 10 and events of 4 and 6.
      t.deltaPosition = t.deltaPosition + delta;
      t.position = at;
      t.rawPosition = at;
      if (e.type == InputEventType::TouchMove) {
        // A touch that moves in its first frame stays Began, so code looking for that phase does
        // not miss it.
        if (!it->began) t.phase = TouchPhase::Moved;
        it->movedThisFrame = true;
        pointers_.push_back({PointerEventType::Move, t.fingerId, at, delta, false});
      } else {
        t.phase = e.type == InputEventType::TouchUp ? TouchPhase::Ended : TouchPhase::Canceled;
        pointers_.push_back({PointerEventType::Up, t.fingerId, at, {}, false});
      }
      break;
    }
    case InputEventType::GamepadAttached: {
      if (FindDevice(e.id)) break;
      devices_.push_back(std::make_unique<GamepadDevice>(e.id, e.text));
      GamepadDevice* d = devices_.back().get();
      // Rumble is set before the event so that an attach handler can already use it.
      d->SetRumble(e.rumble);
      onDeviceAttached.Invoke(d);
      SetActive(d);
      break;
    }
    case InputEventType::GamepadDetached: {
      auto it = std::find_if(devices_.begin(), devices_.end(), [&](const auto& d) { return d->id() == e.id; });
      if (it == devices_.end()) break;
      // Ownership moves to detached_, which keeps the device alive until the next BeginFrame, so
      // pointers taken earlier stay usable through the handlers and the rest of the frame.
      std::unique_ptr<GamepadDevice> gone = std::move(*it);
      devices_.erase(it);
      gone->Detach();
      GamepadDevice* raw = gone.get();
      detached_.push_back(std::move(gone));
      onDeviceDetached.Invoke(raw);
      // The device attached last among those remaining takes over, or null when none is left.
      if (active_ == raw) SetActive(devices_.empty() ? nullptr : devices_.back().get());
      break;
    }
    // Stores the raw value only; the control's state follows when BeginFrame updates the devices.
    case InputEventType::GamepadValue:
      if (GamepadDevice* d = FindDevice(e.id)) d->SetRaw(e.control, e.value);
      break;
    case InputEventType::DeviceFacts: SetDeviceFacts(e.mousePresent, e.touchSupported); break;
  }
  (void)time;
}

// Handlers of device events run inside this call, before touches_ is rebuilt and the gamepads are
// updated, so they still find last frame's values there.
void InputSystem::BeginFrame() {
  down_.fill(false);
  up_.fill(false);
  anyDown_ = false;
  text_.clear();
  scroll_ = Vector2::zero();
  pointers_.clear();
  detached_.clear();
  // Touches that ended last frame are gone; the others stand still until moved.
  std::erase_if(touchSlots_, [](const TouchSlot& t) {
    return t.touch.phase == TouchPhase::Ended || t.touch.phase == TouchPhase::Canceled;
  });
  for (TouchSlot& t : touchSlots_) {
    t.touch.phase = TouchPhase::Stationary;
    t.touch.deltaPosition = Vector2::zero();
    t.movedThisFrame = false;
    t.began = false;
  }

  const TimeState& time = Time::State();
  std::vector<InputEvent> events;
  for (auto& s : sources_) {
    s->Poll(time.unscaledTime, time.frameCount, events);
    // A later source overrides an earlier one except where it answers -1. DeviceFacts events are
    // applied after all of these.
    SetDeviceFacts(s->mousePresent(), s->touchSupported());
  }
  events.insert(events.end(), std::make_move_iterator(injected_.begin()), std::make_move_iterator(injected_.end()));
  // Emptied before the events are applied, so an event injected by a handler is kept for the next
  // frame.
  injected_.clear();
  for (const InputEvent& e : events) Apply(e, time.unscaledTime);

  float dt = static_cast<float>(time.unscaledTime - lastTime_);
  lastTime_ = time.unscaledTime;
  // Copied after all events are applied; touches that ended this frame are included, so their last
  // phase is seen once.
  touches_.clear();
  for (TouchSlot& t : touchSlots_) {
    t.touch.deltaTime = dt;
    touches_.push_back(t.touch);
  }
  // All devices are updated before one is chosen. Switching needs a changed control and a pressed
  // one, so letting go of the last button or merely holding it takes nothing over. If several
  // devices qualify, the last in the list ends up active.
  for (auto& d : devices_) d->Update();
  // The device in use becomes the active one.
  for (auto& d : devices_)
    if (d.get() != active_ && d->anyInput() && d->anyPressed()) SetActive(d.get());
}

bool InputSystem::GetKey(KeyCode key) const { return held_[static_cast<size_t>(Slot(key))] && Slot(key) != 0; }
bool InputSystem::GetKeyDown(KeyCode key) const { return down_[static_cast<size_t>(Slot(key))] && Slot(key) != 0; }
bool InputSystem::GetKeyUp(KeyCode key) const { return up_[static_cast<size_t>(Slot(key))] && Slot(key) != 0; }
// The search starts past slot 0, which stands for no key.
bool InputSystem::anyKey() const { return std::find(held_.begin() + 1, held_.end(), true) != held_.end(); }
// Stays true for the whole frame even if the key has already come up again.
bool InputSystem::anyKeyDown() const { return anyDown_; }

// ------------------------------------------------------------------ facades

bool Input::GetKey(KeyCode key) { return InputSystem::Of().GetKey(key); }
bool Input::GetKeyDown(KeyCode key) { return InputSystem::Of().GetKeyDown(key); }
bool Input::GetKeyUp(KeyCode key) { return InputSystem::Of().GetKeyUp(key); }
bool Input::anyKey() { return InputSystem::Of().anyKey(); }
bool Input::anyKeyDown() { return InputSystem::Of().anyKeyDown(); }
const std::string& Input::inputString() { return InputSystem::Of().inputString(); }
bool Input::GetMouseButton(int button) { return button >= 0 && button < 7 && GetKey(MouseKey(button)); }
bool Input::GetMouseButtonDown(int button) { return button >= 0 && button < 7 && GetKeyDown(MouseKey(button)); }
bool Input::GetMouseButtonUp(int button) { return button >= 0 && button < 7 && GetKeyUp(MouseKey(button)); }
Vector3 Input::mousePosition() { return Vector3(InputSystem::Of().mousePosition()); }
Vector2 Input::mouseScrollDelta() { return InputSystem::Of().mouseScrollDelta(); }
bool Input::mousePresent() { return InputSystem::Of().mousePresent(); }
int Input::touchCount() { return static_cast<int>(InputSystem::Of().touches().size()); }
// Returns a copy, and throws for a bad index where the mouse button queries answer false.
Touch Input::GetTouch(int index) {
  const auto& t = InputSystem::Of().touches();
  if (index < 0 || static_cast<size_t>(index) >= t.size()) throw std::out_of_range("No touch with that index.");
  return t[static_cast<size_t>(index)];
}
const std::vector<Touch>& Input::touches() { return InputSystem::Of().touches(); }
bool Input::touchSupported() { return InputSystem::Of().touchSupported(); }
bool Input::multiTouchEnabled() { return InputSystem::Of().multiTouchEnabled(); }
void Input::SetMultiTouchEnabled(bool enabled) { InputSystem::Of().SetMultiTouchEnabled(enabled); }
const std::vector<PointerEvent>& Input::pointerEvents() { return InputSystem::Of().pointerEvents(); }

// While onDeviceDetached handlers run, the system may still hold the device that has just gone;
// this check gives them null instead.
GamepadDevice* Gamepads::activeDevice() {
  GamepadDevice* d = InputSystem::Of().activeDevice();
  return d && d->isAttached() ? d : nullptr;
}
std::vector<GamepadDevice*> Gamepads::devices() { return InputSystem::Of().devices(); }
Event<GamepadDevice*>& Gamepads::onDeviceAttached() { return InputSystem::Of().onDeviceAttached; }
Event<GamepadDevice*>& Gamepads::onDeviceDetached() { return InputSystem::Of().onDeviceDetached; }
Event<GamepadDevice*>& Gamepads::onActiveDeviceChanged() { return InputSystem::Of().onActiveDeviceChanged; }
Event<>& Gamepads::onDeviceFactsChanged() { return InputSystem::Of().onDeviceFactsChanged; }
