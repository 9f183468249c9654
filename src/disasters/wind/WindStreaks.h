#pragma once
// The ambient wind streaks: a spawner that sends pooled trails across the
// map from one map size upwind, never twice at nearly the same lateral
// offset, and the streak itself, which follows the prevailing wind (swirling
// around a hurricane) and fades out.
#include "engine/core/Component.h"
#include "engine/math/Vector3.h"
#include "foundation/util/Range.h"

class DisasterManager;
class Rigidbody;
class Routine;
class SimplePoolManager;
class TrailRenderer;
class WindState;
class WindViewModel;

namespace City {
class WorldBehaviour;
}  // namespace City

class WindEffectManager : public Component {
 public:
  Handle<SimplePoolManager> pool;
  Handle<WindState> windState;
  Handle<City::WorldBehaviour> world;
  Range windSpawnPeriod{2.5f, 5.0f};
  int mapSize = 66;

  WindViewModel* SpawnWind(const Vector3& position);
  // Where the next streak starts for the lateral draw r in 0..1.
  Vector3 SpawnPoint(float r) const;

  static void DescribeType(Reflect::TypeBuilder<WindEffectManager>& t);

 protected:
  void Start() override;
  void OnEnable() override;
  void OnValidate() override;

 private:
  Routine SpawnSequence();
  bool started_ = false;
};

class WindViewModel : public Component {
 public:
  Handle<WindState> windState;
  Handle<DisasterManager> disasterManager;
  Handle<SimplePoolManager> pool;
  Handle<TrailRenderer> trail;
  float startTime = 0.0f;
  float speedMultiplier = 1.0f;
  bool wobble = true;
  float duration = 10.0f;
  float trailTime = 0.0f;
  float fadePeriod = 1.0f;
  Vector3 direction;

  // 0.9917 - 0.46 ln(speed): shorter, quicker streaks in stronger wind.
  static float WindSpeedModifier(float windSpeed);

  static void DescribeType(Reflect::TypeBuilder<WindViewModel>& t);

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void FixedUpdate() override;
  void Update() override;

 private:
  float Modifier() const;
  Handle<Rigidbody> body_;
};
