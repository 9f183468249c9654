#pragma once
// A lightning defense set on a building's roof: a plain component, not a
// building. It stands while its own integrity lasts, is scaled to reach the
// same height above ground on any roof, and draws bolts within its zone to
// its tip. Once destroyed it leaves the registry at once and its object goes
// after the strike's full presentation time (at once when inactive).
#include <memory>
#include <vector>

#include "disasters/records/ILightningRod.h"
#include "engine/core/Component.h"
#include "engine/math/Color.h"
#include "engine/routine/Routine.h"
#include "foundation/binding/Observables.h"

class EffectManager;
class FixedJoint;
class Material;
class MeshShatter;
class ObstacleManager;
class ParticleSystemManager;
class ZoneProjector;

namespace City {
class BuildingManager;
class WorldBehaviour;
}  // namespace City

class LightningRod : public Component, public ILightningRod {
 public:
  Handle<GameObject> ballLightningTemplate;  // sent down from the tip after a strike
  Handle<ObstacleManager> obstacleManager;
  Handle<City::WorldBehaviour> world;
  Handle<City::BuildingManager> buildingManager;  // its damage modifier
  Handle<::EffectManager> effectManager;
  // The transform of the rod's body; the tip is measured on it and the ball
  // lightning made under it.
  Handle<GameObject> instanceParent;
  // The rod's breakable body: tipped past `tipAngle` against the rod, the
  // rod has fallen.
  Handle<MeshShatter> shatterTool;
  Handle<FixedJoint> baseJoint;            // holds the base piece to the roof
  Handle<GameObject> waterContactTrigger;  // detects water
  Handle<ZoneProjector> projector;
  Handle<ParticleSystemManager> particleSystemManager;  // the ring on the ground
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
  Bool disabled{false};  // drives only the knock-out sounds
  std::vector<std::shared_ptr<Material>> materials;
  Color startingColor;

  // Fits the rod to a roof of the building height `buildingHeight`: the
  // taller the building, the shorter the rod, down to `minHeight`.
  void Scale(int buildingHeight);
  // Moves a new bolt strictly inside `target`'s zone onto its pinnacle: it
  // will strike the target and start no fire. Anything else is left alone.
  static void Redirect(ILightningRod& target, Disaster& disaster);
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
  void OnEnable() override;
  void OnDisable() override;
  void OnValidate() override;

 private:
  ::EffectManager* Effects() const;
  City::WorldBehaviour* World() const;
  Routine StrikeSequence(int category);
  Routine DestroySequence();
  Routine TipWatch();

  bool destroying_ = false;
  EventToken disabledToken_{};
  bool subscribed_ = false;
};
