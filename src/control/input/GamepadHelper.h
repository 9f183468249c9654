#pragma once
// The play scene's watch on the active gamepad, shared by the gamepad
// drivers: while a gamepad is attached it polls every frame, announcing each
// button that goes down or up, and reads the sticks smoothed: a small change
// moves the reading by the square of its size, a large one jumps, and a full
// deflection is reached within two readings.
#include <map>
#include <set>
#include <stdexcept>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/input/Gamepad.h"
#include "engine/math/Vector2.h"
#include "engine/routine/Routine.h"
#include "foundation/rules/NeighbourEnumerations.h"

REFLECT_ENUM(TwoAxisInputControlType, int, LeftStick = 0, RightStick = 1, DPad = 2)

namespace InputExtensions {
// The device's left stick, right stick or d-pad; std::out_of_range for any other value.
TwoAxisControl GetTwoAxisInputControl(const GamepadDevice& device, TwoAxisInputControlType type);
}  // namespace InputExtensions

class GamepadHelper : public Component {
 public:
  bool smoothingEnabled = true;
  std::map<TwoAxisInputControlType, Vector2> smoothedTwoAxisInputControlValue;
  // Held at the last poll: buttons, and the sticks off centre.
  std::set<GamepadControl> pressedInputControls;
  std::set<TwoAxisInputControlType> pressedTwoAxisInputControls;
  std::vector<GamepadControl> inputControlTypes;
  std::vector<TwoAxisInputControlType> twoAxisInputControlTypes;
  RoutineHandle sequenceHandle;
  Event<GamepadControl, bool> OnInputControlPressed;

  bool IsAnyPressed() const { return !pressedInputControls.empty() || !pressedTwoAxisInputControls.empty(); }
  // The active device's stick, smoothed when smoothing is on (zero without a device).
  Vector2 GetSmoothedTwoAxisInputControl(TwoAxisInputControlType stick);
  // One smoothing step from the stored value s towards the reading v.
  static Vector2 Smooth(Vector2 s, Vector2 v);

  static void DescribeType(Reflect::TypeBuilder<GamepadHelper>& t);

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  void OnInputTypeChanged(InputType types);
  Routine UpdateSequence();
  void Poll();
};
