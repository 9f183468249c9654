#pragma once
// The component that lets a scene object meet the water. Lower libraries
// only add one, with its defaults (the successor of the obsolete
// WaterContactTrigger); its reactions live with the fluid simulation.
#include "engine/core/Component.h"
#include "engine/reflect/TypeBuilder.h"

class FluidContactHandler : public Component {
 public:
  static void DescribeType(Reflect::TypeBuilder<FluidContactHandler>& t) {
    t.Base<Component>();
    t.FullName("HYDRIX.FluidContactHandler");
  }
};
