#pragma once
// Physics explosions: a push by rigid bodies in reach and damage to what
// they belong to, falling off with distance. The modifier scales only the
// forces; receivers scale the damage themselves. Every collider in reach
// counts, so a receiver with two colliders is hit twice.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/LayerMask.h"
#include "engine/math/Vector3.h"
#include "engine/reflect/EnumInfo.h"
#include "engine/reflect/TypeBuilder.h"
#include "foundation/binding/RunTimeState.h"
#include "foundation/rules/Enumerations.h"
#include "foundation/util/Range.h"

class AudioClip;
class Collider;
class Routine;

namespace City {

class ExplosionManager : public Component {
 public:
  REFLECT_NESTED_ENUM(ExplosionType, int, Surface = 0, Impact = 1)

  Handle<GameObject> effectTemplate;  // authored by template name
  Handle<GameObject> instanceParent;
  std::shared_ptr<AudioClip> impactExplosionAudioClip;
  std::shared_ptr<AudioClip> surfaceExplosionAudioClip;
  Range explosionRadiusRange{2.0f, 10.0f};
  Range explosionForceRange;
  Range explosionUpwardForceRange;
  Range explosionDamageRange;
  LayerMask mask;
  int maxColliderCount = 32;

  void Explode(const Vector3& position, int category, float modifier, DamageType damageType,
               ExplosionType explosionType);
  void ExplodeOnDelay(const Vector3& position, int category, float modifier, DamageType damageType,
                      ExplosionType explosionType, float delay);
  float GetExplosionRadius(int category) const;
  // The explosion effects made so far (the last one last).
  const std::vector<Handle<GameObject>>& Effects() const { return *effects_; }

  static void DescribeType(Reflect::TypeBuilder<ExplosionManager>& t);

 protected:
  void Awake() override;

 private:
  Routine ExplodeOnDelaySequence(Vector3 position, int category, float modifier, DamageType damageType,
                                 ExplosionType explosionType, float delay);
  RunTimeState<std::vector<Collider*>> colliders_;
  RunTimeState<std::vector<Handle<GameObject>>> effects_;
};

}  // namespace City

REFLECT_EXTERN(City::ExplosionManager)
