#pragma once
// Weights a modifier by how fast its object moves: at rest it stamps
// nothing, at `speedMax` (or faster, with `clamp`) at its own `strength`.
// It can also turn a uniform force along the motion.
#include "engine/core/Component.h"
#include "engine/math/Vector3.h"
#include "engine/reflect/TypeBuilder.h"
#include "water/hydrix/HydrixModifier.h"

namespace HYDRIX {

REFLECT_ENUM(RotationType, int, None = 0, WorldDelta = 1, LocalDelta = 2)

class HydrixModifierSpeed : public Component {
 public:
  float speedMax = 10.0f;
  float strength = 1.0f;
  bool clamp = true;
  RotationType rotation = RotationType::None;

  float SpeedMax() const { return speedMax; }
  void SetSpeedMax(float v) { speedMax = v; }
  float Strength() const { return strength; }
  void SetStrength(float v) { strength = v; }
  bool Clamp() const { return clamp; }
  void SetClamp(bool v) { clamp = v; }
  RotationType Rotation() const { return rotation; }
  void SetRotation(RotationType v) { rotation = v; }
  // The speed measured at the last physics step, world units per second.
  float Speed() const { return lastSpeed_; }

  static void DescribeType(Reflect::TypeBuilder<HydrixModifierSpeed>& t);

 protected:
  void OnEnable() override;
  void FixedUpdate() override;

 private:
  Handle<HydrixModifier> modifier_;
  Vector3 lastPosition_;
  float lastSpeed_ = 0.0f;
};

}  // namespace HYDRIX
