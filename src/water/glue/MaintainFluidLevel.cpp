/*
 * Steers a draining modifier from the volume samples of an area. Each sample is compared with the
 * baseline, and the excess sets the modifier's strength or switches it off. Reset clears the
 * baseline, so the next sample that isn't dry sets a new one.
 */
#include "water/glue/MaintainFluidLevel.h"

#include <algorithm>
#include <cmath>

#include "water/hydrix/HydrixModifier.h"
#include "water/hydrix/HydrixSampleArea.h"

void MaintainFluidLevel::OnSampled(HYDRIX::HydrixSampleArea* area) {
  if (!area) return;
  const float total = area->totalFluidVolume;
  // A dry area is no baseline: the next sample is taken instead.
  if (baselineFluidVolume == 0.0f) baselineFluidVolume = total;
  const float excess = total - baselineFluidVolume;
  HYDRIX::HydrixModifier* m = hydrixModifier.Get();
  if (!m) return;
  if (excess > 0.0f) {
    float s = excess * Modifier();
    if (sqrt) s = std::sqrt(s);
    // With default factors, an excess of 500 gives s = 0.05, below the cap of 500 * 0.00026874497
    // = about 0.134, so 0.05 is used. With sqrt on, s is about 0.224 and the cap wins.
    const float strength = std::min(s, excess * VolumeToStrength);
    m->strength = strength;
    m->SetEnabled(strength > 0.0f);
  } else {
    m->strength = 0.0f;
    m->SetEnabled(false);
  }
}

void MaintainFluidLevel::OnEnable() {
  if (HYDRIX::HydrixSampleArea* area = hydrixSampleArea.Get()) {
    area->OnSampled().Add(this, &MaintainFluidLevel::OnSampled);
    // Kept so that OnDisable unsubscribes from this same area.
    listening_ = area;
  }
}

void MaintainFluidLevel::OnDisable() {
  if (HYDRIX::HydrixSampleArea* area = listening_.Get()) area->OnSampled().Remove(this, &MaintainFluidLevel::OnSampled);
  listening_ = nullptr;
}

void MaintainFluidLevel::DescribeType(Reflect::TypeBuilder<MaintainFluidLevel>& t) {
  t.Base<Component>();
  t.Field("hydrixModifier", &MaintainFluidLevel::hydrixModifier);
  t.Field("hydrixSampleArea", &MaintainFluidLevel::hydrixSampleArea);
  t.Field("modifier", &MaintainFluidLevel::modifier);
  t.Field("modifierOrderOfMagnitude", &MaintainFluidLevel::modifierOrderOfMagnitude);
  t.Field("sqrt", &MaintainFluidLevel::sqrt);
  t.Field("baselineFluidVolume", &MaintainFluidLevel::baselineFluidVolume);
  t.Method("Reset", &MaintainFluidLevel::Reset);
}
