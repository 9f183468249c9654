#pragma once
// Keeps the water volume over an area at a baseline: the first sample sets
// the baseline, and water above it is drained by a removing modifier whose
// strength grows with the excess (capped per unit of excess volume). It
// listens to its authored area probe while enabled: the area's results are
// plain events that scene data cannot bind.
#include "engine/core/Component.h"
#include "engine/reflect/TypeBuilder.h"

namespace HYDRIX {
class HydrixModifier;
class HydrixSampleArea;
}  // namespace HYDRIX

class MaintainFluidLevel : public Component {
 public:
  // The float nearest 1/61^2.
  static constexpr float VolumeToStrength = 0.00026874497f;

  Handle<HYDRIX::HydrixModifier> hydrixModifier;
  Handle<HYDRIX::HydrixSampleArea> hydrixSampleArea;
  float modifier = 1.0f;
  float modifierOrderOfMagnitude = 0.0001f;
  bool sqrt = false;
  float baselineFluidVolume = 0.0f;  // 0: no baseline yet

  float Modifier() const { return modifier * modifierOrderOfMagnitude; }
  void Reset() { baselineFluidVolume = 0.0f; }
  void OnSampled(HYDRIX::HydrixSampleArea* area);

  static void DescribeType(Reflect::TypeBuilder<MaintainFluidLevel>& t);

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  Handle<HYDRIX::HydrixSampleArea> listening_;
};
