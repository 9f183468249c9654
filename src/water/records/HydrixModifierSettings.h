#pragma once
// What lower layers set on a water modifier of the fluid package
// (`HYDRIX::HydrixModifier`, which takes this in as a base): its box size in
// world units and the multiplier of its effect, applied from its next
// application on.
#include "engine/math/Vector3.h"

namespace HYDRIX {

class HydrixModifierSettings {
 public:
  virtual ~HydrixModifierSettings() = default;
  Vector3 size{1.0f, 1.0f, 1.0f};
  float strength = 1.0f;
};

}  // namespace HYDRIX
