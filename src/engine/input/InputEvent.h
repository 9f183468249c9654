#pragma once
// One happening of an input device, as sources report it. Positions are
// pixels from the bottom-left corner of the screen.
#include <cstdint>
#include <functional>
#include <string>

#include "engine/input/Gamepad.h"
#include "engine/input/KeyCode.h"
#include "engine/math/Vector2.h"

enum class InputEventType {
  KeyDown,
  KeyUp,
  Text,
  MouseMove,
  MouseDown,
  MouseUp,
  MouseWheel,
  TouchDown,
  TouchMove,
  TouchUp,
  TouchCancel,
  GamepadAttached,
  GamepadDetached,
  GamepadValue,
  // Device facts changed (a script saying there is no mouse, or touch).
  DeviceFacts,
};

struct InputEvent {
  InputEventType type = InputEventType::KeyDown;
  KeyCode key = KeyCode::None;
  int button = 0;           // mouse button 0 left, 1 right, 2 middle
  Vector2 position;         // mouse and touch
  bool hasPosition = true;  // false: where the mouse (or finger) already is
  Vector2 delta;            // wheel
  int64_t id = 0;           // touch finger or gamepad device
  GamepadControl control = GamepadControl::None;
  float value = 0.0f;     // gamepad control value
  std::string text;       // typed text, or a gamepad's name
  int mousePresent = -1;  // DeviceFacts: 1 or 0, -1 unchanged
  int touchSupported = -1;
  // GamepadAttached: drives the device's rumble (low, high, seconds), if any.
  std::function<void(float, float, float)> rumble;
};
