#pragma once
// The pause as an observable: its handler sends every change of `isPaused`
// to TimeHelper, and enabling it pushes the current value (so an enabled
// PauseManager with isPaused false unpauses, restoring the remembered scale).
#include "foundation/binding/BindableBehaviour.h"
#include "foundation/binding/Observables.h"

class PauseManager : public BindableBehaviour {
 public:
  Bool isPaused{false};

  void Pause(bool pause) { isPaused.SetValue(pause); }

  static void DescribeType(Reflect::TypeBuilder<PauseManager>& t);

 private:
  void OnIsPausedChanged(bool paused);
};
