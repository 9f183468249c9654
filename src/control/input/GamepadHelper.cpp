/*
 * Polls the active gamepad once a frame and turns its state into press and release events, and
 * offers stick values eased over successive calls. The poll routine runs only while a gamepad is
 * among the current input types. The sets of pressed controls carry the state from one frame to
 * the next, which is how Poll recognises a change.
 */
#include "control/input/GamepadHelper.h"

#include "control/input/InputHelper.h"
#include "engine/reflect/TypeBuilder.h"
#include "foundation/events/ApplicationEvents.h"
#include "foundation/events/EventAggregator.h"

TwoAxisControl InputExtensions::GetTwoAxisInputControl(const GamepadDevice& device, TwoAxisInputControlType type) {
  switch (type) {
    case TwoAxisInputControlType::LeftStick: return device.leftStick();
    case TwoAxisInputControlType::RightStick: return device.rightStick();
    case TwoAxisInputControlType::DPad: return device.dPad();
  }
  throw std::out_of_range("TwoAxisInputControlType " + std::to_string(static_cast<int>(type)) + " is not a stick");
}

Vector2 GamepadHelper::Smooth(Vector2 s, Vector2 v) {
  float d = (s - v).magnitude();
  // Pushed fully out from inside the circle: the further it was, the larger the step.
  if (v.magnitude() >= 1.0f && s.magnitude() < 1.0f && d > 0.0f) d = 1.0f / d;
  const float t = std::min(d, 1.0f);
  return s + (v - s) * t;
}

Vector2 GamepadHelper::GetSmoothedTwoAxisInputControl(TwoAxisInputControlType stick) {
  const GamepadDevice* device = Gamepads::activeDevice();
  const Vector2 v = device ? InputExtensions::GetTwoAxisInputControl(*device, stick).value : Vector2::zero();
  if (!smoothingEnabled) return v;
  // Each call takes one step and stores it, so the easing depends on how often a stick is read,
  // not on elapsed time. With no device the target is zero and the value eases back.
  Vector2& s = smoothedTwoAxisInputControlValue[stick];
  s = Smooth(s, v);
  return s;
}

void GamepadHelper::Awake() {
  pressedInputControls.clear();
  pressedTwoAxisInputControls.clear();
  inputControlTypes.clear();
  for (int c = 0; c < kGamepadControlCount; ++c) inputControlTypes.push_back(static_cast<GamepadControl>(c));
  twoAxisInputControlTypes = {TwoAxisInputControlType::LeftStick, TwoAxisInputControlType::RightStick,
                              TwoAxisInputControlType::DPad};
  for (TwoAxisInputControlType t : twoAxisInputControlTypes) smoothedTwoAxisInputControlValue[t] = Vector2::zero();
}

void GamepadHelper::OnEnable() {
  GlobalEventAggregator::GetEvent<InputTypeChangedEvent>().Subscribe({this, &GamepadHelper::OnInputTypeChanged});
  // The event reports only later changes, so a gamepad already in use is taken up here.
  OnInputTypeChanged(InputHelper::CurrentInputTypes());
}

void GamepadHelper::OnDisable() {
  GlobalEventAggregator::GetEvent<InputTypeChangedEvent>().Unsubscribe({this, &GamepadHelper::OnInputTypeChanged});
}

void GamepadHelper::OnInputTypeChanged(InputType types) {
  if ((types & InputType::Gamepad) != InputType::None) {
    // One poll routine at a time.
    if (!sequenceHandle.IsRunning() && gameObject()->activeInHierarchy())
      sequenceHandle = StartRoutine(UpdateSequence());
  } else if (sequenceHandle.IsValid()) {
    StopRoutine(sequenceHandle);
    sequenceHandle = {};
  }
}

Routine GamepadHelper::UpdateSequence() {
  // Ends by itself once no gamepad is attached; a later input type change can then start a new
  // routine.
  while (InputHelper::HasGamepadAttached()) {
    Poll();
    co_await NextFrame();
  }
}

void GamepadHelper::Poll() {
  const GamepadDevice* device = Gamepads::activeDevice();
  if (!device) return;
  for (TwoAxisInputControlType t : twoAxisInputControlTypes) {
    if (InputExtensions::GetTwoAxisInputControl(*device, t).isOffCentre)
      pressedTwoAxisInputControls.insert(t);
    else if (pressedTwoAxisInputControls.erase(t) > 0)
      smoothedTwoAxisInputControlValue[t] = Vector2::zero();
  }
  for (GamepadControl c : inputControlTypes) {
    if (device->IsPressed(c)) {
      // `second` is true only when the control was not yet in the set, so holding a button for
      // many frames sends a single press, and erase likewise allows a single release.
      if (pressedInputControls.insert(c).second) OnInputControlPressed.Invoke(c, true);
    } else if (pressedInputControls.erase(c) > 0) {
      OnInputControlPressed.Invoke(c, false);
    }
  }
}

void GamepadHelper::DescribeType(Reflect::TypeBuilder<GamepadHelper>& t) {
  t.Base<Component>();
  t.Field("smoothingEnabled", &GamepadHelper::smoothingEnabled);
}

REGISTER_TYPE(GamepadHelper)
