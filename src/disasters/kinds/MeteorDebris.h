#pragma once
// The pieces a meteor breaks into: no faster than the meteor flew, a splash
// where they reach water, mass x 100 damage to what they hit, and after a
// while they cool down into plain debris.
#include <vector>

#include "engine/math/Vector3.h"
#include "engine/physics/MeshShatter.h"
#include "foundation/rules/Enumerations.h"
#include "toolkit/behaviours/RigidbodyBehaviour.h"

class ParticleSystem;
class ParticleSystemManager;

namespace HYDRIX {
class HydrixSample;
}

// A wet meteor's look: every system's start colour turned half way round the
// hue circle, saturation and value kept.
void TurnHueHalfway(const std::vector<Handle<ParticleSystem>>& systems);

class MeteorDebrisManager : public RigidbodyBehaviour, public IPostSplitListener {
 public:
  Handle<GameObject> splashTemplate;
  Handle<HYDRIX::HydrixSample> hydrixSample;
  Handle<ParticleSystemManager> particleSystemManager;
  std::vector<Handle<ParticleSystem>> particleSystems;
  float maxSpeed = 0.0f;
  float delay = 5.0f;
  ::DamageType damageType = ::DamageType::Meteor;
  bool isDestroyed = false;
  // The velocity the meteor handed over (kept by the pieces).
  Vector3 launchVelocity;

  void SetType(::DamageType type);
  void PostSplit(const std::vector<GameObject*>& pieces) override;
  void DestroySelf();

  static void DescribeType(Reflect::TypeBuilder<MeteorDebrisManager>& t);

 protected:
  void Start() override;
  void FixedUpdate() override;
  void OnCollisionEnter(const Collision& collision) override;
  void OnValidate() override;

 private:
  Routine DestroyLater();
};
