#pragma once
// Fires scene events from keyboard keys (and mouse buttons as keys): press,
// hold each frame, click and release per key, in the order of `keys`.
#include <map>
#include <vector>

#include "control/input/PressTrigger.h"
#include "engine/input/KeyCode.h"

class TriggerEventOnKey : public PressTrigger {
 public:
  REFLECT_NESTED_ENUM(Mode, int, Press = 0, Hold = 1, Release = 2)

  KeyCode key = KeyCode::None;  // superseded by `keys`
  Mode mode = Mode::Press;      // superseded
  std::vector<KeyCode> keys;
  SceneEvent trigger;  // superseded
  std::map<KeyCode, PressState> pressStates;

  static void DescribeType(Reflect::TypeBuilder<TriggerEventOnKey>& t);

 protected:
  void OnEnable() override;
  void Update() override;
  void OnDisable() override;
  void OnValidate() override;
};
