#pragma once
// The input kinds the device has (touch, mouse, gamepad), kept for the whole
// run and announced application-wide as an InputTypeChangedEvent on every
// device event: a gamepad attached, detached or made active, and a change of
// the mouse's presence or touch support. The set is announced even when it
// did not change.
#include "engine/core/Event.h"
#include "foundation/events/SingletonBehaviour.h"
#include "foundation/rules/NeighbourEnumerations.h"

class GamepadDevice;

class InputHelper : public SingletonBehaviour<InputHelper> {
 public:
  InputType inputTypes = InputType::None;  // at the last device event

  // The singleton's kinds (it is made on first use).
  static InputType CurrentInputTypes();
  // The package's active device is there and attached.
  static bool HasGamepadAttached();
  static bool HasMouseAttached();
  static bool HasTouchControl();
  // Read from the devices now.
  static InputType GetCurrentInputTypes();

  static void DescribeType(Reflect::TypeBuilder<InputHelper>& t);

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  void OnDeviceChanged();
  void OnDevice(GamepadDevice*) { OnDeviceChanged(); }

  EventToken attached_ = 0, detached_ = 0, active_ = 0, facts_ = 0;
};
