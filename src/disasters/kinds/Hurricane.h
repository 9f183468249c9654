#pragma once
// The hurricane: a spiral arm of clouds that drifts across the whole map
// with the wind, turning slowly, damaging everything under it with wind and
// water and dropping small rains round its centre, until it has travelled
// the map's diagonal twice over.
#include <vector>

#include "disasters/kinds/Disaster.h"
#include "foundation/util/Range.h"

class ParticleSystemManager;
class WindState;
namespace HYDRIX {
class HydrixModifier;
}

class Hurricane : public Disaster {
 public:
  Handle<GameObject> cloudTemplate;
  Handle<WindState> windState;
  Handle<HYDRIX::HydrixModifier> hydrixModifier;
  int mask = 0;
  Range damageRange{100.0f, 1000.0f};
  float movementSpeed = 2.5f;
  float rotationSpeed = -7.5f;
  Range minRadiusRange{8.0f, 12.0f};
  Range maxRadiusRange{24.0f, 48.0f};
  IntRange cloudCountRange{96, 160};
  Range cloudScaleRange{1.0f, 1.5f};
  Range spawnRainTimeRange{1.5f, 1.0f};
  float transitionTime = 5.0f;

  float damage = 0.0f;
  Vector3 direction;

  ::DisasterType DisasterType() const override { return ::DisasterType::Hurricane; }
  float GetRadius(int forCategory) const override;
  // How far it drifts from its start before it winds down, for a map of
  // `tiles` tiles a side.
  static float TravelLength(int tiles);
  // Damage per second at distance `d` from its centre.
  float DamageRate(float d);

  int CloudCount() const { return static_cast<int>(clouds_.size()); }
  const std::vector<Handle<GameObject>>& Clouds() const { return clouds_; }
  float CloudScale() const { return cloudScale_; }
  float InnerRadius() const { return innerRadius_; }
  float RainTime() const { return rainTime_; }
  int RainsSpawned() const { return rains_; }
  // Clouds not yet brought in (during the build-up) or not yet sent away
  // (during the wind-down).
  int CloudsPending() const { return static_cast<int>(pending_.size()); }

  static void DescribeType(Reflect::TypeBuilder<Hurricane>& t);

 protected:
  void Start() override;
  void FixedUpdate() override;
  void OnValidate() override;

 private:
  WindState* Wind() const;
  Routine ExecuteSequence();
  // Brings every cloud in (or sends it away) one at a time, picked at
  // random, evenly over the transition time.
  Routine Transition(bool dismiss);
  std::vector<Handle<GameObject>> clouds_, pending_;
  float cloudScale_ = 0.0f, innerRadius_ = 0.0f, rainTime_ = 0.0f;
  int rains_ = 0;
  bool started_ = false;
};
