#pragma once
// The monster setpiece: it rises out of the ground, walks the city on the
// terrain, picks buildings one at a time and stomps, punches or burns them,
// and once its lifetime runs out sinks back. Its body destroys every
// building it touches, in every state; fires come from the fire system.
//
// A state machine of four states, each running one routine (every change
// stops the previous one), plus a movement step in every physics step.
// Each state plays its clip of `animation`; the punch is the "attack1" clip
// swinging the `fist` collider out, whose touch destroys as the body's does.
#include <unordered_set>

#include "disasters/kinds/Disaster.h"
#include "disasters/kinds/MeteorTargets.h"
#include "engine/reflect/EnumInfo.h"
#include "engine/routine/Routine.h"
#include "foundation/util/Range.h"

class Animation;
class ParticleSystemManager;
class Rigidbody;
class Collider;
namespace City {
class SimpleBuildingBehaviour;
class WorldBehaviour;
}  // namespace City
namespace HYDRIX {
class HydrixModifier;
}

class Kaiju : public Disaster, public IKaiju {
 public:
  REFLECT_NESTED_ENUM(State, int, Idle = 0, Move = 1, Attack = 2, Dismiss = 3)
  REFLECT_NESTED_ENUM(AnimationType, int, idle = 0, run = 1, attack1 = 2, damage = 3, die = 4)

  static constexpr float verticalOffset = 15.0f;
  static constexpr int BuildingLayer = 10;

  Handle<GameObject> spawnEffectTemplate;
  Handle<City::WorldBehaviour> world;
  Handle<Rigidbody> rigidbody;
  Handle<HYDRIX::HydrixModifier> hydrixModifier;
  Handle<ParticleSystemManager> particleSystemManager;  // the flamethrower; its transform aims it
  Handle<Collider> fist;                                // swung out by the "attack1" clip
  Handle<Animation> animation;                          // the clips named by AnimationType
  Range scaleRange{5.0f, 7.0f};
  float walkingSpeed = 1.0f;
  float defaultSearchRadius = 20.0f;
  float attackRange = 5.0f;
  float facingTargetAngle = 5.0f;
  int reachableBuildingHeight = 4;
  int stompableBuildingHeight = 1;
  float flamethrowerRange = 17.5f;
  float flamethrowerRadius = 5.0f;
  float flamethrowerTime = 3.0f;
  float flamethrowerIterationTime = 0.5f;
  float flamethrowerMinFuel = 0.5f;
  int32_t flamethrowerLayerMask = 1 << BuildingLayer;
  bool animateSpawn = true;
  float spawnDuration = 5.0f;
  bool liveForever = false;
  Range durationRange{10.0f, 30.0f};
  bool keepFlamethrowerCountBelowPunchCount = true;
  int minTargetCount = 10;

  // --- Run-time state ---
  float scale = 0.0f;
  float duration = 0.0f;
  bool isSpawned = true;
  int punchCount = 0;
  int flamethrowerCount = 0;
  int hitCount = 0;
  int riseCount = 0;
  // Gone reads as none.
  Handle<GameObject> target;
  std::unordered_set<int> targetedBuildings;

  ::DisasterType DisasterType() const override { return ::DisasterType::Kaiju; }
  float GetRadius(int forCategory) const override;
  void TakeHit() override;
  void SendBack() override { SetState(State::Dismiss); }

  State state() const { return state_; }
  void SetState(State value);
  bool TargetIsValid(const GameObject* candidate) const;
  bool TargetIsValid(const City::SimpleBuildingBehaviour& building) const;
  bool TryGetBuilding(float radius, City::SimpleBuildingBehaviour*& building) const;
  // The point clamped into the map's bounds (horizontally).
  Vector3 ClampToMap(const Vector3& point) const;

  static void DescribeType(Reflect::TypeBuilder<Kaiju>& t);

 protected:
  void Start() override;
  void FixedUpdate() override;
  void OnCollisionEnter(const Collision& collision) override;
  void OnCollisionStay(const Collision& collision) override;
  void OnValidate() override;

 private:
  City::WorldBehaviour* World() const;
  Vector3 Surface(const Vector3& point) const;
  Vector3 BodyPosition() const;
  void MoveBody(const Vector3& p, const Quaternion& r);
  void DestroyTouched(Collider* other, const Vector3& point) const;
  void SpawnEffect(const Vector3& at) const;
  void SetFlamethrower(bool on) const;
  void OnStateChanged(State value);
  Routine SpawnSequence();
  Routine FindTargetSequence();
  Routine MonitorForDisastersSequence();
  Routine AttackSequence();
  void CrossFadeTo(AnimationType clip);
  void BlendIn(AnimationType clip);
  void SetClipSpeed(AnimationType clip, float speed);
  Routine DismissSequence();

  State state_ = State::Idle;
  RoutineHandle sequenceHandle_;
  RoutineHandle riseHandle_;
  float searchRadius_ = 0.0f;
};
