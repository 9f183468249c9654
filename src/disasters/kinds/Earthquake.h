#pragma once
// The ground disaster. It stands still where it was released and, for its
// duration, wears down buildings, construction sites and ground vehicles
// inside its sphere (Ground damage, once per physics step per receiver),
// shakes every loose body inside with a swinging acceleration, throws
// fireballs out of burning tiles (not while rain suppresses fire), shakes
// the camera and opens a crack whose water part swallows water and gives it
// back as a wave. Working tuned mass dampers shelter what stands within
// their reach. A new quake inside a stronger or older one merges into it
// when it first runs.
#include <unordered_set>
#include <vector>

#include "disasters/kinds/Disaster.h"
#include "engine/math/AnimationCurve.h"
#include "foundation/util/Range.h"

class EarthquakeFaultLineSubsystemManager;
class EarthquakeFluidSubsystemManager;
class EffectManager;
class ObstacleManager;
namespace City {
class IDamageable;
class WorldBehaviour;
}  // namespace City

class Earthquake : public Disaster {
 public:
  Handle<GameObject> cameraShakeTemplate;
  Handle<City::WorldBehaviour> world;
  Handle<EarthquakeFluidSubsystemManager> fluidSubsystem;
  Handle<EffectManager> effectManager;
  Handle<ObstacleManager> obstacleManager;
  Handle<EarthquakeFaultLineSubsystemManager> faultLineSubsystem;
  Range scaleRange{1.0f, 1.0f};
  Range durationRange{5.0f, 5.0f};
  Range periodRange{0.2f, 0.2f};
  Range forceRange{1.0f, 1.0f};
  Range damageRange{1.0f, 1.0f};
  AnimationCurve strengthDistribution;
  bool randomHits = true;
  float randomHitRate = 1.0f;
  float earthquakeLightRate = 1.0f;
  float cameraShakeCooldown = 1.33f;
  bool spreadFire = true;
  float fireSpreadMultiplier = 2.5f;
  float scale = 0.0f, duration = 0.0f, period = 0.0f, force = 0.0f, damage = 0.0f;
  std::vector<Handle<EarthquakeFaultLineSubsystemManager>> maintainedFaultLineSubsystems;
  Vector3 shakeForceVector{0.70710677f, 0.0f, 0.70710677f};

  ::DisasterType DisasterType() const override { return ::DisasterType::Earthquake; }
  float GetRadius(int forCategory) const override;
  void Cleanup() override;
  GameObject* CameraShake() const { return cameraShake_.Get(); }
  // The push on a loose body this step, before its own mass (an acceleration).
  Vector3 ShakeAcceleration() const;

  static void DescribeType(Reflect::TypeBuilder<Earthquake>& t);

 protected:
  void Start() override;
  void FixedUpdate() override;
  void OnValidate() override;
  void CarryOver(Disaster& merged, Disaster& partner) override;

 private:
  // What the template lacks to run, or empty.
  std::string MissingPart() const;
  struct Shelter {
    Vector3 position;
    float radius;
  };
  // The working dampers, read once a step.
  void GatherShelters();
  bool Sheltered(const Vector3& at) const;
  void ThrowFireball(float dt);
  Routine ShakePeriodSequence();
  Routine EndDisasterSequence();

  Handle<GameObject> cameraShake_;
  std::unordered_set<City::IDamageable*> damagedThisFrame_;
  Vector3 toPartner_;
  std::vector<Shelter> shelters_;
};
