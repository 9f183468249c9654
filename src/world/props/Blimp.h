#pragma once
// An airship that steers toward `targetPosition` (kinematic, `rotationSpeed`
// degrees and `speed` units a second). Every hit tints it toward brown and
// sinks it a little; when its integrity is gone, or a monster, debris or a
// disaster touches it, it is destroyed: it falls under gravity, tumbling,
// and is removed below `destroyUnderHeight`. With the Explode response,
// touching the ground, a building or an aircraft blows it up instead.
// OnDestroyed is raised once either way.
#include <memory>
#include <vector>

#include "engine/core/Event.h"
#include "engine/math/Color.h"
#include "engine/math/Vector3.h"
#include "engine/reflect/EnumInfo.h"
#include "toolkit/behaviours/RigidbodyBehaviour.h"
#include "world/buildings/Damage.h"

class Material;

namespace Reflect {
template <class T>
class TypeBuilder;
}  // namespace Reflect

namespace City {

class ExplosionManager;

class Blimp : public RigidbodyBehaviour, public IDamageable, public IDestroyable {
 public:
  REFLECT_NESTED_ENUM(ImpactResponse, int, None = 0, Damage = 1, Explode = 2)

  // --- Authored ---
  Handle<ExplosionManager> explosionManager;  // found in the scene when not set
  ImpactResponse impactResponse = ImpactResponse::None;
  float speed = 1.0f;
  float rotationSpeed = 1.0f;
  float contactDamage = 10.0f;
  float damageToHeightMultiplier = 0.01f;
  float destroyUnderHeight = -64.0f;
  float maxIntegrity = 100.0f;
  Vector3 targetPosition{32.0f, 32.0f, 32.0f};

  // --- State ---
  float integrity = 0.0f;
  std::vector<std::shared_ptr<Material>> materials;
  std::vector<Color> materialColors;
  Event<Blimp*> OnDestroyed;

  bool IsDestroyed() const { return isDestroyed_; }
  void SetIsDestroyed(bool value) { isDestroyed_ = value; }

  // Ignored at integrity 0; the type does not matter.
  void TakeDamage(float damage, DamageType damageType) override;
  void Destroy(const Vector3& position) override;
  // A blast at the position; the blimp counts as destroyed and is removed.
  void Explode(const Vector3& position);

  static void DescribeType(Reflect::TypeBuilder<Blimp>& t);

 protected:
  void Start() override;
  void FixedUpdate() override;
  void OnCollisionEnter(const Collision& collision) override;
  void OnCollisionStay(const Collision& collision) override;

 private:
  static bool IsSolid(int layer);
  // Destroyed: falling, and OnDestroyed raised, the first time only.
  void MarkDestroyed();
  bool isDestroyed_ = false;
};

}  // namespace City
