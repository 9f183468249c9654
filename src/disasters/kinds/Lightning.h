#pragma once
// The lightning bolt. Its cloud builds up over the aim point; bolts near
// each other hold back, drift together and merge. Then it strikes once:
// neutralised by rain, onto the lightning defense that took it (which sets
// `chanceOfFire` to 0 and `lightningRod` to itself and moves the bolt onto
// its pinnacle), or on the ground: a fire on dry ground, with a ring of
// fireballs for a heavy bolt, or a spreading discharge on water or in rain.
// A bolt may drift toward a tornado and, aimed at one close by, strike it
// instead of the ground: a plain tornado becomes a fire whirl.
#include "disasters/kinds/Disaster.h"
#include "disasters/records/ILightningRod.h"
#include "engine/math/Color.h"
#include "engine/math/Quaternion.h"
#include "engine/routine/Routine.h"
#include "foundation/util/Range.h"

class AudioSourceManager;
class EffectManager;
class ParticleSystemManager;
namespace HYDRIX {
class HydrixSample;
}

class Lightning : public Disaster {
 public:
  // From cloud to ground.
  static constexpr float Height = 27.0f;

  Handle<GameObject> heavyStrikeTemplate;
  Handle<GameObject> neutralizedStrikeTemplate;
  Handle<EffectManager> effectManager;
  Handle<ParticleSystemManager> cloudEffectSubsystem;
  Handle<AudioSourceManager> cloudAudioSubsystem;
  Handle<GameObject> lightningEffectTransform;
  Handle<HYDRIX::HydrixSample> hydrixSample;
  float chanceOfFire = 1.0f;
  float buildupDelay = 1.5f;
  float fireDelay = 0.25f;
  bool startFireOnMiss = true;
  float missedStrikeFuel = 0.5f;
  float maxUpAngle = 45.0f;
  Range cloudScaleRange{1.0f, 1.0f};
  Range cameraNodRange{1.0f, 1.0f};
  Color minCloudColor{1.0f, 1.0f, 1.0f, 1.0f};
  Color maxCloudColor{0.0f, 0.0f, 0.0f, 1.0f};
  float gravitateDistance = 8.0f;
  float mergeDistance = 1.0f;
  bool gravitateToTornadoes = false;
  bool aimAtTornadoes = false;
  bool nullifyIfRaining = true;
  float cumulativeElapsedTime = 0.0f;
  Handle<ILightningRod> lightningRod;

  ::DisasterType DisasterType() const override { return ::DisasterType::Lightning; }
  void Cleanup() override;
  bool HasNearbyMergeTarget() const;
  bool HasStruck() const { return struck_; }

  // Bends a bolt standing at the strike point so that its top reaches a
  // pinnacle: a tilt of 90° − acos(d / Height) toward it, d the horizontal
  // distance (beyond Height it counts as Height).
  static Quaternion GetStrikeRotation(const Vector3& strikePosition, const Vector3& pinnaclePosition);
  // Whether a strike acts on the ground: only with a chance above 0, and a
  // draw not above it.
  static bool GroundEffectDrawn(float chance, float draw) { return chance > 0.0f && !(draw > chance); }

  static void DescribeType(Reflect::TypeBuilder<Lightning>& t);

 protected:
  void Start() override;
  void OnValidate() override;
  void CarryOver(Disaster& merged, Disaster& partner) override;

 private:
  std::string MissingPart() const;
  Routine GravitateSequence();
  Routine ExecuteSequence();
  void PullTowardTornado(DisasterManager& manager);
  void AimAtTornado(DisasterManager& manager);
  void GroundEffect();
  void ThrowFireballs(DisasterManager& manager);

  RoutineHandle gravitation_{};
  bool gravitating_ = false;
  bool struck_ = false;
};
