#pragma once
// What standing in water does to a damageable object: damage that grows
// with the water's height, a large splash and a lift when a wave rises past
// half a unit, small random splashes otherwise. Authored as
// "HYDRIX.FluidContactHandler"; it reads its own probe, a frame late.
#include "engine/core/Component.h"
#include "engine/math/Vector3.h"
#include "engine/reflect/TypeBuilder.h"
#include "water/records/FluidContactHandler.h"

class Collider;
class EffectManager;
namespace City {
class IDamageable;
}
namespace HYDRIX {
class HydrixSample;
}

namespace HYDRIX {

class FluidContactBehaviour : public ::FluidContactHandler {
 public:
  City::IDamageable* target = nullptr;
  Handle<Collider> collider;
  Handle<EffectManager> effectManager;
  Handle<HydrixSample> hydrixSample;

  // The bottom centre of a unit box scaled by the object, in the world.
  Vector3 BasePoint() const;
  Vector3 PointAt(float h) const;
  // One frame's contact, for a frame time dt.
  void Contact(float dt);

  static void DescribeType(Reflect::TypeBuilder<FluidContactBehaviour>& t);

 protected:
  void Awake() override;
  void OnEnable() override;
  void Update() override;
};

}  // namespace HYDRIX
