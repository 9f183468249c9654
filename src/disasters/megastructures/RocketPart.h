#pragma once
// A section of the launch pad's rocket. When the rocket is destroyed it
// breaks away as debris with its share of the rocket's mass; a later hard
// contact with a layer of `contactLayers` blows it up.
#include "engine/core/Component.h"

namespace Reflect {
template <class T>
class TypeBuilder;
}  // namespace Reflect
#include "engine/core/LayerMask.h"

class CapsuleCollider;
namespace City {
class ExplosionManager;
}

class RocketPart : public Component {
 public:
  bool explode = true;
  Handle<City::ExplosionManager> explosionManager;
  int category = 1;
  LayerMask contactLayers;
  Handle<CapsuleCollider> collider;  // found when created

  // Its capsule as a cylinder: pi r^2 h.
  float Volume() const;
  void Detatch(float mass, const Vector3& velocity);
  bool IsDetached() const { return detached_; }

  static void DescribeType(Reflect::TypeBuilder<RocketPart>& t);

 protected:
  void Awake() override;
  void OnCollisionEnter(const Collision& collision) override;

 private:
  bool detached_ = false;
};
