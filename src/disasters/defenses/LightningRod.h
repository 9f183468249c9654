#pragma once
// A lightning defense set on a building's roof: a plain component, not a
// building. It stands while its own integrity lasts, is scaled to reach the
// same height above ground on any roof, and draws bolts within its zone to
// its tip. Once destroyed it leaves the registry at once and its object goes
// after the strike's full presentation time (at once when inactive).
#include "disasters/records/ILightningRod.h"
#include "engine/core/Component.h"
#include "engine/routine/Routine.h"

class MeshShatter;
class ObstacleManager;

namespace City {
class BuildingManager;
class WorldBehaviour;
}  // namespace City

class LightningRod : public Component, public ILightningRod {
 public:
  Handle<ObstacleManager> obstacleManager;
  Handle<City::WorldBehaviour> world;
  Handle<City::BuildingManager> buildingManager;  // its damage modifier
  // The rod's breakable body: tipped past `tipAngle` against the rod, the
  // rod has fallen.
  Handle<MeshShatter> shatterTool;
  int influenceRadius = 6;
  float height = 20.0f;
  float minHeight = 5.0f;
  float buildupDelay = 1.5f;
  float ballLightningDelay = 0.1f;
  float disperseElectricityDelay = 0.6f;
  float tipCheckTime = 0.5f;
  float tipAngle = 30.0f;
  float maxIntegrity = 100.0f;
  bool disperseElectricity = true;
  float integrity = 0.0f;

  // Fits the rod to a roof of the building height `buildingHeight`: the
  // taller the building, the shorter the rod, down to `minHeight`.
  void Scale(int buildingHeight);
  // Whether its destruction has begun.
  bool IsBeingDestroyed() const { return destroying_; }

  Vector3 Position() const override;
  ::DisasterType DisasterType() const override { return ::DisasterType::Lightning; }
  float InfluenceRadius() const override;
  float Integrity() const override { return integrity; }
  bool Disabled() const override { return false; }
  void RespondToDisaster(Disaster& disaster) override;
  Vector3 PinnaclePosition() const override;
  void Strike(int category) override;
  void TakeDamage(float damage, DamageType damageType) override;
  void Destroy(const Vector3& position) override;

  static void DescribeType(Reflect::TypeBuilder<LightningRod>& t);

 protected:
  void Awake() override;
  void Start() override;

 private:
  Routine StrikeSequence(int category);
  Routine DestroySequence();
  Routine TipWatch();

  bool destroying_ = false;
};
