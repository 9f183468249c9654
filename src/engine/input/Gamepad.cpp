/*
 * Turns the raw numbers a device has gathered into control states, once per Update. SetRaw only
 * stores a number; Update filters the sticks and triggers, derives the direction, d-pad axis and
 * command controls from them, and compares the results with those of the previous Update to find
 * presses, releases and changes. What SetRaw stores therefore stays invisible to GetControl until
 * the next Update.
 */
#include "engine/input/Gamepad.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr float kStickDeadZone = 0.2f;
constexpr float kTriggerDeadZone = 0.1f;

// Identifiers out of range share slot 0 with None. SetRaw refuses that slot and Update's last loop
// skips it, so it reads as never pressed.
size_t Index(GamepadControl c) {
  int v = static_cast<int>(c);
  return v > 0 && v < kGamepadControlCount ? static_cast<size_t>(v) : 0;
}

// Scales the length and keeps the direction: (0.6, 0) becomes (0.6 - 0.2) / 0.8 = 0.5 along x.
// Diagonals longer than 1 end at length 1, and the early return also keeps a zero length out of
// the division.
Vector2 RadialDeadZone(Vector2 v) {
  float m = v.magnitude();
  if (m < kStickDeadZone) return Vector2::zero();
  float scaled = std::min(1.0f, (m - kStickDeadZone) / (1.0f - kStickDeadZone));
  return v / m * scaled;
}

// 0.55 gives 0.45 / 0.9 = 0.5; exactly 0.1 gives 0, which counts as not pressed.
float TriggerDeadZone(float v) {
  v = std::clamp(v, 0.0f, 1.0f);
  return v < kTriggerDeadZone ? 0.0f : (v - kTriggerDeadZone) / (1.0f - kTriggerDeadZone);
}
}  // namespace

const GamepadControlState& GamepadDevice::GetControl(GamepadControl control) const { return controls_[Index(control)]; }

bool GamepadDevice::anyPressed() const {
  return std::any_of(controls_.begin(), controls_.end(), [](const GamepadControlState& s) { return s.isPressed; });
}

void GamepadDevice::SetRaw(GamepadControl control, float value) {
  size_t i = Index(control);
  if (i != 0) raw_[i] = value;
}

void GamepadDevice::Vibrate(float low, float high, float seconds) {
  if (rumble_ && attached_) rumble_(std::clamp(low, 0.0f, 1.0f), std::clamp(high, 0.0f, 1.0f), std::max(seconds, 0.0f));
}

void GamepadDevice::Update() {
  using C = GamepadControl;
  auto raw = [&](C c) { return raw_[Index(c)]; };
  std::array<float, kGamepadControlCount> v{};
  Vector2 left = RadialDeadZone({raw(C::LeftStickX), raw(C::LeftStickY)});
  Vector2 right = RadialDeadZone({raw(C::RightStickX), raw(C::RightStickY)});
  // Opposite directions held together cancel to 0 here, though both buttons still count as
  // pressed.
  Vector2 pad(raw(C::DPadRight) - raw(C::DPadLeft), raw(C::DPadUp) - raw(C::DPadDown));
  sticks_[0] = {left, left != Vector2::zero()};
  sticks_[1] = {right, right != Vector2::zero()};
  sticks_[2] = {pad, pad != Vector2::zero()};
  auto set = [&](C c, float value) { v[Index(c)] = value; };
  set(C::LeftStickX, left.x);
  set(C::LeftStickY, left.y);
  set(C::LeftStickUp, std::max(left.y, 0.0f));
  set(C::LeftStickDown, std::max(-left.y, 0.0f));
  set(C::LeftStickLeft, std::max(-left.x, 0.0f));
  set(C::LeftStickRight, std::max(left.x, 0.0f));
  set(C::RightStickX, right.x);
  set(C::RightStickY, right.y);
  set(C::RightStickUp, std::max(right.y, 0.0f));
  set(C::RightStickDown, std::max(-right.y, 0.0f));
  set(C::RightStickLeft, std::max(-right.x, 0.0f));
  set(C::RightStickRight, std::max(right.x, 0.0f));
  // The command controls below copy Back and Start out of v, so this loop must run before them.
  for (C b : {C::DPadUp, C::DPadDown, C::DPadLeft, C::DPadRight, C::Action1, C::Action2, C::Action3, C::Action4,
              C::LeftBumper, C::RightBumper, C::LeftStickButton, C::RightStickButton, C::Back, C::Start, C::System})
    set(b, raw(b) != 0.0f ? 1.0f : 0.0f);
  set(C::DPadX, pad.x);
  set(C::DPadY, pad.y);
  set(C::LeftTrigger, TriggerDeadZone(raw(C::LeftTrigger)));
  set(C::RightTrigger, TriggerDeadZone(raw(C::RightTrigger)));
  set(C::LeftCommand, v[Index(C::Back)]);
  set(C::RightCommand, v[Index(C::Start)]);
  set(C::Command, std::max(v[Index(C::Back)], v[Index(C::Start)]));

  anyInput_ = false;
  // The edges need the old isPressed, so it is overwritten last. A trigger going from 0.3 to 0.6
  // counts as input but not as a new press.
  for (size_t i = 1; i < controls_.size(); ++i) {
    GamepadControlState& s = controls_[i];
    if (s.value != v[i]) anyInput_ = true;
    bool pressed = v[i] != 0.0f;
    s.wasPressed = pressed && !s.isPressed;
    s.wasReleased = !pressed && s.isPressed;
    s.isPressed = pressed;
    s.value = v[i];
  }
}
