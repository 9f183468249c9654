#pragma once
// The water part of a bomb: it measures the water round the blast once and,
// when there is enough of it, blasts the water once when the bomb is a set
// age. It keeps the bomb's start time itself, so that a blast still waiting
// when the bomb ends fires on time from under the bomb's parent.
#include <optional>

#include "engine/core/Event.h"
#include "toolkit/effects/SubsystemManager.h"

class Bomb;
namespace HYDRIX {
class HydrixModifier;
class HydrixSampleArea;
}  // namespace HYDRIX

class BombFluidSubsystemManager : public SubsystemManager {
 public:
  bool reparent = true;
  Handle<HYDRIX::HydrixSampleArea> hydrixSampleArea;
  Handle<HYDRIX::HydrixModifier> hydrixModifier;
  float minimumResponseVolume = 10.0f;
  float executeAtElapsedTime = 1.0f;
  Handle<Bomb> parent;

  // The blast strength of a sampled volume at a category, or none when the
  // water is too little (5 % or less of full strength) or negative.
  static std::optional<float> Strength(float volume, float minimumResponseVolume, int category);

  void Configure(Bomb& bomb);
  void Initiate() override;
  void OnSampled(HYDRIX::HydrixSampleArea* area);
  void Dismiss() override;
  bool BlastWaiting() const { return waiting_; }
  int BlastsApplied() const { return blasts_; }
  float LastStrength() const { return lastStrength_; }

  static void DescribeType(Reflect::TypeBuilder<BombFluidSubsystemManager>& t);

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void OnValidate() override;

 private:
  Routine BlastSequence(float strength);
  Routine CleanUpSequence();
  EventToken sampledToken_{};
  Handle<HYDRIX::HydrixSampleArea> listened_;
  float startTime_ = 0.0f;
  int category_ = 1;
  bool waiting_ = false;
  int blasts_ = 0;
  float lastStrength_ = 0.0f;
};
