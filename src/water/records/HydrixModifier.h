#pragma once
// A box of the water simulation that adds or removes water, or applies
// forces, foam or colour where it stands. Lower libraries size it (`size`,
// world units on all three axes) and set how strongly it acts (`strength`,
// a multiplier of its effect; read and written through `Strength`); the
// simulation applies a new strength from its next application on.
#include "engine/core/Component.h"
#include "engine/math/Vector3.h"
#include "engine/reflect/TypeBuilder.h"

namespace HYDRIX {

class HydrixModifier : public Component {
 public:
  Vector3 size = Vector3::one();
  float strength = 1.0f;

  float Strength() const { return strength; }
  void SetStrength(float value) { strength = value; }

  static void DescribeType(Reflect::TypeBuilder<HydrixModifier>& t) {
    t.Base<Component>();
    t.FullName("HYDRIX.HydrixModifier");
    t.Field("size", &HydrixModifier::size);
    t.Field("strength", &HydrixModifier::strength);
  }
};

}  // namespace HYDRIX
