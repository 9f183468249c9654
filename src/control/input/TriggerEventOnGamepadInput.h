#pragma once
// Fires scene events from the active gamepad's buttons: press, hold each
// frame, click and release per control. When the gamepad kind goes away
// (the pad unplugged) every held control is released.
#include <map>
#include <vector>

#include "control/input/PressTrigger.h"
#include "engine/input/Gamepad.h"
#include "foundation/rules/NeighbourEnumerations.h"

class TriggerEventOnGamepadInput : public PressTrigger {
 public:
  std::vector<GamepadControl> inputControlTypes;
  bool anyButton = false;  // adds the face buttons, bumpers, triggers, the command button and the d-pad axes
  std::map<GamepadControl, PressState> pressStates;

  // The controls `anyButton` stands for, in order.
  static const std::vector<GamepadControl>& AnyButtonControls();

  static void DescribeType(Reflect::TypeBuilder<TriggerEventOnGamepadInput>& t);

 protected:
  void Awake() override;
  void OnEnable() override;
  void Update() override;
  void OnDisable() override;
  void OnValidate() override;

 private:
  void AddAnyButtons();
  void OnInputTypeChanged(InputType types);
};
