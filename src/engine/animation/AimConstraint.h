#pragma once
// Animation constraints: components that, in the late step of every frame
// (after the frame's own updates and animation), pull their object's pose
// toward what their sources ask, blended by `weight` (0 leaves the pose as
// the frame left it, 1 applies the constraint fully).
//
// AimConstraint turns the object so that its `aimVector` (local) points at
// the source's position, with its `upVector` kept as close as it can to the
// world up; the blend runs from its rotation at rest (its local rotation
// when it woke, unless authored), so a weight gives the same pose each frame.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/math/Vector3.h"

namespace Reflect {
template <class T>
class TypeBuilder;
}  // namespace Reflect

class AnimationConstraint : public Component {
 public:
  float weight() const { return weight_; }
  // Clamped to 0..1 (NaN counts as 0).
  void SetWeight(float value);
  // Applies the constraint now (the late step calls it).
  virtual void Apply() = 0;

  static void DescribeType(Reflect::TypeBuilder<AnimationConstraint>& t);

 protected:
  void LateUpdate() override { Apply(); }

 private:
  float weight_ = 1.0f;
};

class AimConstraint final : public AnimationConstraint {
 public:
  Handle<GameObject> source;
  Vector3 aimVector = Vector3::forward();
  Vector3 upVector = Vector3::up();
  Vector3 worldUpVector = Vector3::up();
  Vector3 rotationAtRest;      // local Euler angles
  bool restFromObject = true;  // take rotationAtRest from the object on waking

  void Apply() override;

  static void DescribeType(Reflect::TypeBuilder<AimConstraint>& t);

 protected:
  void Awake() override;
};
