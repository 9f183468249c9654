#pragma once
// A fire-fighting airplane, a prop made by the prop manager. Every
// `calculationIterationTime` it retargets the centre of the fires raised by
// `altitude` and sprays exactly while it is in range; it turns at its
// rate (half as fast toward a target behind it), banks into its turns and
// leaves once no tile burns. Damage that exhausts it, or any contact but
// the map's border and lightning rods, makes it a falling wreck; a wreck's
// contact, another aircraft or a meteor blows it up.
#include <unordered_set>
#include <vector>

#include "engine/render/particles/ParticleSystem.h"
#include "toolkit/behaviours/RigidbodyBehaviour.h"
#include "world/buildings/Damage.h"
#include "world/props/PropServices.h"
#include "world/records/MapTile.h"

class DisasterManager;
class FireResponseManager;
class ParticleSystemManager;
class TweenTransform;
namespace City {
class ExplosionManager;
class WorldBehaviour;
}  // namespace City

// The airplane's sprayer: the tiles its spray particles touch stop burning.
class Airtanker : public Component, public ParticleCollisionHandler {
 public:
  Handle<City::WorldBehaviour> world;
  Handle<DisasterManager> disasterManager;
  Handle<ParticleSystemManager> particleSystemManager;
  Handle<ParticleSystem> particleSystem;
  std::vector<ParticleCollisionEvent> collisionEvents;
  std::unordered_set<City::MapTile> collidedTiles;

  bool IsSpraying() const;
  void SetIsSpraying(bool value);
  void OnParticleCollision(GameObject& other) override;
  // The spray stays behind under `parent`, no longer putting out fires, and
  // fades.
  void Dismiss(Transform& parent);

  static void DescribeType(Reflect::TypeBuilder<Airtanker>& t);

 protected:
  void Start() override;
  void OnValidate() override;
};

class Airplane : public RigidbodyBehaviour,
                 public City::IAirplane,
                 public City::IDamageable,
                 public City::IDestroyable {
 public:
  Handle<City::WorldBehaviour> world;
  Handle<FireResponseManager> fireResponseManager;
  Handle<DisasterManager> disasterManager;
  Handle<City::ExplosionManager> explosionManager;
  Handle<TweenTransform> tweenTransform;  // the model's banking
  Handle<Airtanker> airtanker;
  float speed = 1.0f;
  float rotationSpeed = 1.0f;  // degrees per second
  float altitude = 10.0f;
  float wrongWayAngle = 90.0f;
  float wrongWayModifier = 0.5f;
  float sprayDistance = 10.0f;
  float calculationIterationTime = 5.0f;
  float offstageDistanceSquared = 10000.0f;
  float destroyUnderHeight = -64.0f;
  float integrity = 10.0f;
  Vector3 targetPosition{32.0f, 32.0f, 32.0f};  // zero: no target
  float currentAngle = 0.0f;

  bool IsDestroyed() const { return isDestroyed_; }
  // Close enough to spray: horizontal distance + the angle off its nose / 10
  // below `sprayDistance`.
  bool InRange() const;
  static bool InRange(const Vector3& from, const Vector3& forward, const Vector3& target, float sprayDistance);

  void SetTargetPosition(const Vector3& position) override { targetPosition = position; }
  void TakeDamage(float damage, DamageType damageType) override;
  void Destroy(const Vector3& position) override;
  void Explode(const Vector3& position);
  // The target update the routine runs.
  void UpdateTarget();

  static void DescribeType(Reflect::TypeBuilder<Airplane>& t);

 protected:
  void Start() override;
  void FixedUpdate() override;
  void OnCollisionEnter(const Collision& collision) override;
  void OnValidate() override;

 private:
  Routine TargetSequence();
  void Cleanup(bool destroyed);
  Transform* Model() const;
  FireResponseManager* Response() const;
  DisasterManager* Disasters() const;
  City::WorldBehaviour* World() const;

  bool isDestroyed_ = false;
  bool cleanedUp_ = false;
  bool routineDone_ = false;
};
