#pragma once
// Raises `trigger` `delay` seconds after it was started: by itself at its
// start or at each enabling (as `mode` says), or by Invoke. Invoking again
// while a delay is pending starts the delay over; Reset cancels it. Game
// time stands still while the game is paused; real time does not.
#include "engine/core/Component.h"
#include "engine/reflect/SceneEvent.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/routine/Routine.h"

class TriggerEventOnDelay : public Component {
 public:
  REFLECT_NESTED_ENUM(Mode, int, AtStart = 0, WhenEnabled = 1, Manual = 2)

  Mode mode = Mode::AtStart;
  float delay = 0.0f;
  bool ignoreTimeScale = false;

  void Invoke();
  void Reset();

  static void DescribeType(Reflect::TypeBuilder<TriggerEventOnDelay>& t);

 protected:
  void Start() override;
  void OnEnable() override;

 private:
  Routine Delay();

  SceneEvent trigger;
  RoutineHandle sequenceHandle;
};
