#pragma once
// The wind disaster: a funnel with a capsule trigger on a kinematic body
// that drifts with the wind, hurts what it touches, spins up debris and
// changes its form by what it passes over (a burning tile makes it a fire
// whirl, rain a waterspout). Tornadoes pull smaller ones in and merge; a
// working wind turbine holds one (it stops acting) and breaks it up once it
// is close. Broken up, it leaves a burst of wind streaks and, as a fire
// whirl or waterspout, fireballs or water.
#include <unordered_set>

#include "disasters/kinds/Disaster.h"
#include "foundation/rules/NeighbourEnumerations.h"
#include "foundation/util/Range.h"
#include "world/props/PropServices.h"
#include "world/records/MapTile.h"

class CapsuleCollider;
class EffectManager;
class ObstacleManager;
class ParticleSystemManager;
class Rigidbody;
class TornadoView;
class WindState;

namespace City {
class WorldBehaviour;
}
namespace HYDRIX {
class HydrixModifier;
}

class Tornado : public Disaster, public City::ITornado {
 public:
  using Type = TornadoType;

  Handle<GameObject> windSpawnerTemplate;
  // Scene services; unset, the manager's or the scene's.
  Handle<City::WorldBehaviour> world;
  Handle<WindState> windState;
  Handle<EffectManager> effectManager;
  Handle<ObstacleManager> obstacleManager;
  Handle<TornadoView> view;
  Handle<ParticleSystemManager> debrisSubsystem, fireDebrisSubsystem, waterDebrisSubsystem;
  Handle<HYDRIX::HydrixModifier> hydrixModifier;
  Range scaleRange{1.0f, 3.0f}, durationRange{10.0f, 20.0f}, forceRange{1.0f, 5.0f}, damageRange{10.0f, 50.0f};
  float speedMultiplier = 1.0f;
  bool wobble = true;
  bool randomHits = true;
  float randomHitRate = 1.0f;
  bool debris = true;
  std::vector<float> debrisScaleConfiguration{0, 0, 0, 0, 0};
  std::vector<float> debrisSpeedConfiguration{0, 0, 0, 0, 0};
  float gravitateDistance = 8.0f;
  float mergeDistance = 1.0f;
  float simulationSpeedOnStart = 0.2f;
  float simulationSpeedOnDismiss = 2.0f;
  float startupTime = 1.0f;
  ObservableTornadoType tornadoType{TornadoType::Tornado};

  // Fixed on the first frame.
  float scale = 0, duration = 0, force = 0, damage = 0, debrisScale = 0, debrisSpeed = 0;
  float cumulativeElapsedTime = 0.0f;
  Vector3 direction;
  std::unordered_set<City::MapTile> coveredTiles;
  bool active = true;

  ::DisasterType DisasterType() const override { return ::DisasterType::Tornado; }
  float GetRadius(int forCategory) const override;
  void Cleanup() override;

  ::DamageType DamageType() const;
  float GravitateDistanceScaled() const { return gravitateDistance * ((scale - 1.0f) * 0.3f + 1.0f); }
  static Type MergeTypes(Type a, Type b);

  // Breaks it up with its wind burst; a zero direction means the wind's.
  void Dissipate(const Vector3& dissipateDirection);
  // Ends it; with `keepMomentum` its view and debris drift on with the wind.
  void Dismiss(bool keepMomentum);
  void OnValueChanged(Type type);

  // What a shark sees.
  float Radius() const override { return const_cast<Tornado*>(this)->Disaster::Radius(); }
  Vector3 PullPoint() const override;
  Vector3 Position() const override;

  // Receivers hurt in the current physics step.
  size_t DamagedThisStep() const { return damagedThisFrame_.size(); }

  static void DescribeType(Reflect::TypeBuilder<Tornado>& t);

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  void FixedUpdate() override;
  void OnTriggerStay(Collider& other) override;
  void OnValidate() override;
  void CarryOver(Disaster& merged, Disaster& partner) override;

 private:
  City::WorldBehaviour* World() const;
  WindState* Wind() const;
  EffectManager* Effects() const;
  ObstacleManager* Obstacles() const;
  float Height() const;
  // Adds the drift with the wind to the view and the debris parts.
  void KeepMomentum();
  void StartDebris();
  Routine EndDisasterSequence(float forSeconds);

  Handle<Rigidbody> body_;
  Handle<CapsuleCollider> capsule_;
  std::unordered_set<const void*> damagedThisFrame_;
  EventToken typeToken_{};
  bool listening_ = false;
};
