#pragma once
// The part of a water modifier (`HYDRIX.HydrixModifier`, a component of the
// water library, which takes this in as a second base) that lower
// libraries set: its box's local size (`size`; X and Z are used) and how
// strongly it acts (`strength`, per second for continuous stamps). Lower
// code finds it on an object with GetComponent, which casts across; the
// water reads both at its next stamp. Header-only and without virtual
// functions of its own beyond the destructor, so lower libraries never need
// the water's type information.
#include "engine/math/Vector3.h"

namespace HYDRIX {

class HydrixModifierRecord {
 public:
  virtual ~HydrixModifierRecord() = default;

  Vector3 size{1.0f, 0.0f, 1.0f};
  float strength = 1.0f;

  float Strength() const { return strength; }
  void SetStrength(float value) { strength = value; }
};

}  // namespace HYDRIX
