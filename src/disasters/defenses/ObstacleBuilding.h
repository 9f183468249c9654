#pragma once
// The building-sized defense that the tree factory, missile launcher,
// damper, water tower and wind turbine are built on: a complete building
// that answers one disaster type within its zone of `influenceRadius`
// tiles.
//
// It cannot be pushed in its first frame (its body is frozen until the
// next), and it tolerates ten times the displacement and tilt that end an
// ordinary building: beyond that (horizontal travel only) it is destroyed.
// Each kind supplies its own destruction and its answer to a strike of
// spreading electricity.
#include "disasters/records/IObstacle.h"
#include "engine/routine/Routine.h"
#include "foundation/binding/Observables.h"
#include "world/buildings/SimpleBuildingBehaviour.h"

class EffectManager;
class IGameEnd;
class ObstacleManager;
class ParticleSystem;
class ParticleSystemManager;
class ZoneProjector;

class ObstacleBuilding : public City::SimpleBuildingBehaviour, public IObstacle {
 public:
  // Times the building manager's movement and rotation limits.
  static constexpr float LeewayMultiplier = 10.0f;

  Handle<ObstacleManager> obstacleManager;
  Handle<::EffectManager> effectManager;
  // The zone drawn on the ground, and the ring on the ground that emits
  // while the defense is at work.
  Handle<ZoneProjector> zoneProjector;
  Handle<ParticleSystemManager> ringParticleSystemManager;
  Handle<ParticleSystem> electricParticleSystem;  // sparks when struck
  int influenceRadius = 6;
  Bool disabled{false};

  Vector3 Position() const override;
  float InfluenceRadius() const override;
  float Integrity() const override { return integrity; }
  bool Disabled() const override { return disabled.Value(); }
  void RespondToDisaster(Disaster& /*disaster*/) override {}
  // Whether the ring shows the defense at work.
  bool RingEmitting() const;
  // A strike of spreading electricity: sparks, then each kind answers in
  // HandleStrike.
  void Strike(int category);
  // Null when the scene has no game state.
  IGameEnd* GameEnd() const;

  static void DescribeType(Reflect::TypeBuilder<ObstacleBuilding>& t);

 protected:
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  virtual void HandleStrike(int category) = 0;
  // The knock-out and recovery sounds, until the game end is complete.
  virtual void OnDisabledChanged(bool value);
  ::EffectManager* Effects() const;
  ObstacleManager* Registry() const;
  void SetRingEmitting(bool emitting);
  // The zone and the ring go when the defense is destroyed.
  void DismissZoneAndRing();
  // Every kind destroys itself in its own way.
  void DestroyBuilding(const Vector3& position) override = 0;

 private:
  Routine ActivateSequence();
  Routine PerformBuildingOperationsSequence();

  EventToken disabledToken_{};
  bool subscribed_ = false;
  Handle<IGameEnd> gameState_;
};
