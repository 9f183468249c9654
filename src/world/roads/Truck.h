#pragma once
// The road-building truck: a kinematic box that drives a road's path one
// tile edge at a time while the road is painted behind it. It grows in
// (scale tween) with its collider off, turns (rotation tween) before it
// drives a new heading, then drives along the ground (vehicle position
// tween). Building debris (layer Destroyed) or enough damage blows it up
// once; dismissed, it shrinks away and removes itself.
#include "engine/audio/AudioClipRef.h"
#include "engine/core/Event.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "foundation/records/Direction.h"
#include "foundation/rules/Enumerations.h"
#include "toolkit/behaviours/RigidbodyBehaviour.h"
#include "world/buildings/Damage.h"

class BoxCollider;
class GameObject;
class TweenRigidbody;
class TweenTransform;
class TweenVehiclePosition;

namespace City {

class RoadManager;
class WorldBehaviour;

class Truck : public RigidbodyBehaviour, public IDamageable, public IDestroyable {
 public:
  // --- Authored ---
  Handle<GameObject> explosionTemplate;  // by template name; carries a sound source
  // Given to the explosion's sound source when that has no clip of its own
  // (sound sources are not authored with a clip).
  AudioClipRef explosionSound;
  Handle<WorldBehaviour> world;
  Handle<RoadManager> roadManager;
  // Found on the truck itself when unset.
  Handle<TweenRigidbody> tweenRigidbodyRotation;
  Handle<TweenVehiclePosition> tweenVehiclePosition;
  Handle<TweenTransform> tweenTransformScale;
  float integrity = 0.0f;  // 0: takes no damage
  Direction lastDirection = Direction::North;
  Handle<BoxCollider> collider;  // its own box when unset

  // --- State ---
  Vector3 targetPosition;
  bool HasArrived = false;
  bool IsDestroyed = false;  // destroyed or dismissed
  DamageType LastDamageType = DamageType::None;
  // Raised once when it blows up, with its last damage type.
  Event<DamageType> OnDestroyed;

  // Turns to `direction` when it faces another, then drives to `position`.
  void Move(Direction direction, const Vector3& position);
  void Dismiss();
  void TakeDamage(float damage, DamageType type) override;
  // The position is not used; it blows up where it stands. Runs once.
  void Destroy(const Vector3& position) override;

  // The heading of a rotation as a direction: degrees about the vertical
  // over 90, halves to even, a full turn being North again.
  static Direction GetDirection(const Quaternion& rotation);
  static Quaternion Heading(Direction direction);

  static void DescribeType(Reflect::TypeBuilder<Truck>& t);

 protected:
  void Awake() override;
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnCollisionEnter(const Collision& collision) override;

 private:
  void OnRotationFinished();
  void OnPositionFinished();
  void OnScaleFinished();
  void Drive();
  void SetColliderEnabled(bool value);

  bool exploded_ = false;
};

}  // namespace City
