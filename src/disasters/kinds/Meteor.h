#pragma once
// The impact disaster: a rock on a kinematic body that flies straight from
// its template offset to its aim point in `duration` seconds, hidden until
// it is `mergeDistance` away horizontally from where it started. It smashes
// buildings and vehicles on its way, shatters in a tornado or on a missile,
// and at the end of its flight spreads fire, dents the ground, brings water
// when wet and explodes; inside an earthquake it hits one category harder
// and bounces off as debris.
#include <optional>
#include <vector>

#include "disasters/kinds/Disaster.h"
#include "disasters/kinds/MeteorTargets.h"
#include "engine/core/Event.h"
#include "foundation/util/Range.h"

class AudioSourceManager;
class EffectManager;
class ParticleSystem;
class ParticleSystemManager;
class Renderer;
class Rigidbody;
class Tornado;

namespace City {
class ExplosionManager;
class WorldBehaviour;
}  // namespace City
namespace HYDRIX {
class HydrixSample;
}

class Meteor : public Disaster, public IVisibleTarget {
 public:
  // What an impact did, for listeners (and the replay log of tests).
  struct Impact {
    int category = 0;
    int dentLevel = 0;
    ::DamageType damageType = ::DamageType::None;
    bool seismic = false;
    bool dented = false;
    bool endOfFlight = false;
    Vector3 point;
  };

  Handle<GameObject> splashTemplate, groundImpactTemplate, buildingImpactTemplate, debrisTemplate;
  Handle<City::WorldBehaviour> world;
  Handle<HYDRIX::HydrixSample> hydrixSample;
  Handle<EffectManager> effectManager;
  Handle<City::ExplosionManager> explosionManager;
  Handle<GameObject> smokeTrail;
  Handle<AudioSourceManager> audioSourceManager;
  Handle<ParticleSystemManager> trailParticleSystemManager;
  Handle<Renderer> meteorRenderer;
  std::vector<Handle<ParticleSystem>> particleSystems;
  Range scaleRange{1, 2}, dentLevelRange{1, 3}, massRange{1, 10}, waterImpactForceRange{0.5f, 2};
  IntRange waterImpactScaleRange{2, 6};
  Range groundImpactScaleRange{1, 2}, buildingImpactScaleRange{1, 2};
  IntRange debrisCutsRange{2, 4};
  bool explode = true, splash = true, crash = true, shatter = true, dentGround = true, spreadFire = true;
  float fireSpreadMultiplier = 2.0f;
  float duration = 4.0f;
  float mergeDistance = 8.0f;

  float scale = 0, mass = 0, waterImpactForce = 0, groundImpactScale = 0, buildingImpactScale = 0;
  int dentLevel = 0, waterImpactScale = 0;
  float cumulativeElapsedTime = 0.0f;
  bool isVisible = false;
  Vector3 startPosition;
  bool containsWater = false;
  bool hasSplashed = false;
  std::optional<::DamageType> impactedTornadoType;

  Event<const Impact&> OnImpact;

  ::DisasterType DisasterType() const override { return ::DisasterType::Meteor; }
  // Shown once it has come within its reveal distance.
  bool IsVisible() const override { return isVisible; }
  float GetRadius(int forCategory) const override;

  ::DamageType DamageType() const;
  bool ImpactingWater() const;
  // The flight's velocity. The body is kinematic and reads zero, so it is
  // taken from the flight itself.
  Vector3 Velocity() const;

  void Collide(const Tornado& tornado);
  // Met a tornado: bursts in mid-air with its wind and breaks it up; once.
  void EnterTornado(Tornado& tornado);
  void Shatter(const Vector3& velocity, ::DamageType damageType);

  static void DescribeType(Reflect::TypeBuilder<Meteor>& t);

 protected:
  void Awake() override;
  void Start() override;
  void FixedUpdate() override;
  void OnTriggerEnter(Collider& other) override;
  void OnValidate() override;
  void CarryOver(Disaster& merged, Disaster& partner) override;

 private:
  City::WorldBehaviour* World() const;
  EffectManager* Effects() const;
  City::ExplosionManager* Explosions() const;
  void RunImpact(bool endOfFlight);
  void TurnWet();
  void SmashBuilding(Collider& other, const Vector3& contact);

  Handle<Rigidbody> body_;
  bool impacted_ = false;
};
