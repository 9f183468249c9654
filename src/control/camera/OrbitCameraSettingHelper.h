#pragma once
// Applies the player's auto-rotation setting to the orbit camera whenever
// the game is not paused: at once when enabled (the binding announces the
// state) and when a pause ends. Without a bound pause state the game is
// never paused. Becoming paused changes nothing.
#include "control/camera/OrbitCamera.h"
#include "foundation/binding/BindableBehaviour.h"
#include "foundation/binding/Observables.h"

class OrbitCameraSettingHelper : public BindableBehaviour {
 public:
  Handle<OrbitCamera> orbitCamera;
  Bool isPaused{false};

  static void DescribeType(Reflect::TypeBuilder<OrbitCameraSettingHelper>& t);

 private:
  void OnIsPausedChanged(bool paused);
};
