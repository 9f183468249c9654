#pragma once
// The earthquake defense. While it is not disabled, nothing within its zone
// takes damage or shaking from any earthquake (the earthquake asks
// `Shelters`). Once a second it counts the earthquakes in its zone for
// which it is the closest working damper, each weighted by its closeness
// and category; sustained work overwhelms it.
#include "disasters/defenses/OverwhelmableDefense.h"

class DisasterManager;

class TunedMassDamper : public OverwhelmableDefense {
 public:
  Handle<DisasterManager> disasterManager;
  float updateTime = 1.0f;
  bool disableWhenOverwhelmed = true;
  float overwhelmAmount = 0.0f;
  float overwhelmTime = 10.0f;
  float recoveryTime = 15.0f;
  float overwhelmRate = 0.0f;

  ::DisasterType DisasterType() const override { return ::DisasterType::Earthquake; }

  // What one earthquake at horizontal distance `d` adds to the rate:
  // clamp01(1 - d / (quake radius + damper radius)) x category.
  static float RateOf(float d, float quakeRadius, float damperRadius, int category);
  // Whether a working damper of the registry shelters the point: its
  // horizontal distance is at most the damper's radius.
  static bool Shelters(const ObstacleManager& registry, const Vector3& point);
  // The once-a-second count.
  void Check();

  static void DescribeType(Reflect::TypeBuilder<TunedMassDamper>& t);

 protected:
  void Start() override;
  void OnValidate() override;
  bool MayBeOverwhelmed() const override { return disableWhenOverwhelmed; }
  float& Meter() override { return overwhelmAmount; }
  float EmptyTime() const override { return recoveryTime; }
  void Fill(float dt) override;
  void DestroyBuilding(const Vector3& position) override;

 private:
  Routine CheckSequence();
};
