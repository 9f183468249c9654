#pragma once
// The volcano: after a rumbling lead time it erupts, ten times a second
// raising a random tile near its centre, scorching the roads there and
// throwing lava blobs, an eruption effect and a fireball, until its
// duration is over.
#include "disasters/kinds/Disaster.h"
#include "engine/math/Vector3.h"
#include "foundation/util/Range.h"

class AudioSource;
class ParticleSystemManager;
class IShakeRequest;
class VolcanoResources;
namespace City {
class RoadManager;
class WorldBehaviour;
}  // namespace City

class Volcano : public Disaster {
 public:
  REFLECT_NESTED_ENUM(EffectType, int, Fire = 0, Rock = 1, Sparks = 2)

  Handle<GameObject> lavaTemplate;
  Handle<City::WorldBehaviour> world;
  Handle<City::RoadManager> roadManager;
  Handle<VolcanoResources> resources;
  Handle<ParticleSystemManager> preEruptionSmokeParticleSystemManager;
  Handle<AudioSource> eruptionAudioSource;
  Handle<IShakeRequest> rumbleShakeManager, eruptionShakeManager;
  Range durationRange{2.5f, 10.0f};
  Range leadTimeRange{1.0f, 2.0f};
  float iterationTime = 0.1f;
  float cameraShakeCooldown = 1.33f;
  int lavaInstancesPerIteration = 4;
  Vector3 verticalOffset{0.0f, 1.0f, 0.0f};
  Vector3 horizontalOffset{1.0f, 0.0f, 0.0f};
  int sprayPaintRadius = 4;
  float sprayPaintDensity = 0.5f;
  int preEruptionEffects = 2;
  float fireballSpeed = 10.0f;
  float eruptionRadius = 7.0f;

  float duration = 0.0f, leadTime = 0.0f;

  ::DisasterType DisasterType() const override { return ::DisasterType::Volcano; }
  float GetRadius(int) const override { return eruptionRadius; }
  // The lead-time smoke's size factor: half the radius plus the category,
  // rounded half to even.
  static int SmokeScale(float radius, int category);
  // The eruption sound's pitch: half its clip stretched over the eruption.
  static float EruptionPitch(float clipLength, float eruptionDuration);
  int EruptionSteps() const { return steps_; }

  static void DescribeType(Reflect::TypeBuilder<Volcano>& t);

 protected:
  void Start() override;
  void OnValidate() override;

 private:
  City::WorldBehaviour* World() const;
  void EruptionStep();
  Routine RaiseTerrainSequence();
  Routine EndDisasterSequence();
  int steps_ = 0;
};
