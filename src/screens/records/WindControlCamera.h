#pragma once
// The wind control camera of the HUD, as the player's wind control drives
// it and the gamepad steers the wind in its frame. The screens implement it; without one the control steers nothing by
// touch and only records its own state.
#include "engine/math/Vector3.h"

class IWindControlCamera {
 public:
  // Idle and Active show the control, Suspended hides its layer, Disabled
  // switches the camera off.
  enum class State { Disabled = 0, Idle = 1, Active = 2, Suspended = 3 };

  virtual ~IWindControlCamera() = default;
  virtual State GetState() const = 0;
  virtual void SetState(State state) = 0;
  // The horizontal direction from where the ray through the viewport point
  // meets the horizontal plane through `position`, to `position`.
  virtual Vector3 GetDirection(float viewportX, float viewportY, const Vector3& position) const = 0;
  // The way its camera looks; world forward for one without a camera.
  virtual Vector3 Forward() const { return Vector3(0.0f, 0.0f, 1.0f); }
};
