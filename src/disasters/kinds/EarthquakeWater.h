#pragma once
// The water part of an earthquake. While the quake runs its modifier at the
// crack swallows water (each volume change is summed into `fluidDelta`,
// negative while swallowed); when dismissed it turns the modifier round to
// add water and gives the debt back, amplified by category and by the depth
// measured once at the quake, as a wave with the `Tsunami` sound when enough
// was swallowed. Detached from the quake, it ends itself once repaid.
#include <optional>

#include "engine/core/Event.h"
#include "foundation/util/Range.h"
#include "toolkit/effects/SubsystemManager.h"

class EffectManager;
namespace HYDRIX {
class HydrixModifier;
class HydrixSample;
class HydrixSimulation;
}  // namespace HYDRIX

class EarthquakeFluidSubsystemManager : public SubsystemManager {
 public:
  bool reparent = true;
  Handle<EffectManager> effectManager;
  Handle<HYDRIX::HydrixModifier> hydrixModifier;
  Handle<HYDRIX::HydrixSample> hydrixSample;
  Range waterDurationRange{1.0f, 10.0f};
  Range fluidVolumeMultiplierRange{1.0f, 1.0f};
  Range modifierStrengthMultiplierRange{1.0f, 1.0f};
  float minimumResponseDelta = 10.0f;
  float maximumFluidDelta = 10000.0f;
  float fluidVolumeMultiplier = 0.0f;
  float modifierStrengthMultiplier = 0.0f;
  float fluidDelta = 0.0f;
  std::optional<float> sampleDepth;
  // The wave sound, prepared by SetCategory and woken only for a wave.
  Handle<GameObject> effect;
  // Seconds the wave sound plays; 0 when there was no wave.
  float waveDuration = 0.0f;

  bool CapturedFluid() const { return fluidDelta < 0.0f; }
  void SetCategory(int category);
  void OnFluidDelta(HYDRIX::HydrixSimulation* simulation, float value);
  void Initiate() override;
  void Dismiss() override;

  // The amount owed once the quake ends: the debt amplified, but never
  // beyond `maximum` more than it was.
  static float GiveBack(float fluidDelta, float multiplier, std::optional<float> depth, float maximum);

  static void DescribeType(Reflect::TypeBuilder<EarthquakeFluidSubsystemManager>& t);

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  Routine TakeSampleSequence();
  Routine DestroySubsystemSequence();
  EventToken deltaToken_{};
  Handle<HYDRIX::HydrixModifier> listened_;
  bool initiated_ = false;
  bool sampling_ = false;
};
