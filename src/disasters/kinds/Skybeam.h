#pragma once
// The sky beam: after a short start-up it fires a beam from the sky that
// sweeps the ground along a spiral out of the world's centre, lighting the
// terrain, burning what stands there, boiling the water it meets, breaking
// up waterspouts, turning other tornadoes into fire whirls and driving a
// kaiju back underground, until its firing time is over.
#include "disasters/kinds/Disaster.h"
#include "engine/core/Event.h"
#include "foundation/util/Range.h"

class AudioSource;
class EffectManager;
class LaserBeam;
class Light;
class TweenLightIntensity;
namespace City {
class WorldBehaviour;
}
namespace HYDRIX {
class HydrixModifier;
class HydrixSimulation;
}  // namespace HYDRIX

class Skybeam : public Disaster {
 public:
  Handle<City::WorldBehaviour> world;
  Handle<EffectManager> effectManager;
  Handle<LaserBeam> laser;
  Handle<AudioSource> audioSource;
  Handle<Light> lightSource;
  Handle<HYDRIX::HydrixModifier> hydrixModifier;
  Handle<TweenLightIntensity> tweenLightIntensity;
  Range durationRange{10.0f, 30.0f};
  Range damageRange{100.0f, 1000.0f};
  Range beamScaleRange{2.0f, 3.0f};
  Range effectScaleRange{2.0f, 5.0f};
  Range audioPitchRange{0.8f, 0.4f};
  Range lightIntensityRange{0.5f, 1.0f};
  float spiralStrength = 1.0f;
  float minFuel = 0.5f;
  float effectIntervalTime = 0.1f;
  float startupDelay = 2.0f;
  float dismissDelay = 0.5f;

  float damage = 0.0f, lightIntensity = 0.0f;
  float spiralAngle = 0.0f;
  float lastFireTime = 0.0f, lastSteamTime = 0.0f;
  bool startedFiring = false, stoppedFiring = false;

  ::DisasterType DisasterType() const override { return ::DisasterType::Skybeam; }
  float ActiveTime() const { return activeTime_; }
  // The ground point the sweep aims at for a sweep angle (radians).
  Vector3 AimAt(float angle) const;
  // The water under the beam changed by `value`; a loss puffs steam.
  void OnFluidDelta(HYDRIX::HydrixSimulation* simulation, float value);

  static void DescribeType(Reflect::TypeBuilder<Skybeam>& t);

 protected:
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void FixedUpdate() override;
  void OnValidate() override;

 private:
  City::WorldBehaviour* World() const;
  EffectManager* Effects() const;
  void BreakTornado();
  void HitByLayer(float dt);
  Routine EndDisasterSequence(float activeTime);

  float activeTime_ = 0.0f;
  bool started_ = false;
  EventToken deltaToken_{};
  Handle<HYDRIX::HydrixModifier> listened_;
};
