#pragma once
// Game controllers: every device's controls by identifier, the three
// two-axis controls (left stick, right stick, d-pad), and the device that
// was used last (the active one). Values come from SDL's game-controller
// mapping (or a script) and are read once per frame.
//
// Sticks have a radial dead zone of 0.2 (values rescale from it to 1);
// triggers one of 0.1. A control is pressed when its value leaves its dead
// zone (for a stick axis or a d-pad axis: in either direction).
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/math/Vector2.h"
#include "engine/reflect/EnumInfo.h"

REFLECT_ENUM(GamepadControl, int, None = 0, LeftStickUp = 1, LeftStickDown = 2, LeftStickLeft = 3, LeftStickRight = 4,
             LeftStickButton = 5, RightStickUp = 6, RightStickDown = 7, RightStickLeft = 8, RightStickRight = 9,
             RightStickButton = 10, DPadUp = 11, DPadDown = 12, DPadLeft = 13, DPadRight = 14, Action1 = 15,
             Action2 = 16, Action3 = 17, Action4 = 18, LeftTrigger = 19, RightTrigger = 20, LeftBumper = 21,
             RightBumper = 22, LeftStickX = 23, LeftStickY = 24, RightStickX = 25, RightStickY = 26, DPadX = 27,
             DPadY = 28, Back = 29, Start = 30, System = 31, Command = 32, LeftCommand = 33, RightCommand = 34)

constexpr int kGamepadControlCount = 35;

// What the pressed control states mean: action 1 is the bottom face button,
// 2 the right one, 3 the left one and 4 the top one; LeftCommand is back /
// select / view, RightCommand start / menu / options; Command is pressed
// with either.

struct GamepadControlState {
  float value = 0.0f;
  bool isPressed = false;
  bool wasPressed = false;   // went down this frame
  bool wasReleased = false;  // went up this frame
};

struct TwoAxisControl {
  Vector2 value;
  bool isOffCentre = false;  // out of the dead zone
};

class GamepadDevice {
 public:
  GamepadDevice(int64_t id, std::string name) : id_(id), name_(std::move(name)) {}

  int64_t id() const { return id_; }
  const std::string& name() const { return name_; }
  bool isAttached() const { return attached_; }

  const GamepadControlState& GetControl(GamepadControl control) const;
  bool IsPressed(GamepadControl control) const { return GetControl(control).isPressed; }
  TwoAxisControl leftStick() const { return sticks_[0]; }
  TwoAxisControl rightStick() const { return sticks_[1]; }
  TwoAxisControl dPad() const { return sticks_[2]; }
  // Any control changed this frame.
  bool anyInput() const { return anyInput_; }
  bool anyPressed() const;

  // Rumble of the two motors (0..1) for `seconds`; nothing when the device
  // has none or comes from a script.
  void Vibrate(float low, float high, float seconds);

  // For the input system: raw values as the device reports them (sticks -1..1
  // with up positive, triggers 0..1, buttons 0 or 1).
  void SetRaw(GamepadControl control, float value);
  void Update();
  void Detach() { attached_ = false; }
  void SetRumble(std::function<void(float, float, float)> rumble) { rumble_ = std::move(rumble); }

 private:
  int64_t id_;
  std::string name_;
  bool attached_ = true;
  bool anyInput_ = false;
  std::array<float, kGamepadControlCount> raw_{};
  std::array<GamepadControlState, kGamepadControlCount> controls_{};
  std::array<TwoAxisControl, 3> sticks_{};
  std::function<void(float, float, float)> rumble_;
};

// The devices of the running engine.
class Gamepads {
 public:
  // The device used last (or attached last); null when none is attached.
  static GamepadDevice* activeDevice();
  static std::vector<GamepadDevice*> devices();
  static Event<GamepadDevice*>& onDeviceAttached();
  static Event<GamepadDevice*>& onDeviceDetached();
  static Event<GamepadDevice*>& onActiveDeviceChanged();
  // Not a gamepad's: the mouse's presence or touch support changed.
  static Event<>& onDeviceFactsChanged();
};
