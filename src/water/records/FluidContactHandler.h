#pragma once
// The component that lets a scene object meet the water, as lower
// libraries see it: its authored setting and its last reading. Lower
// libraries add one by the name "HYDRIX.FluidContactHandler", which the
// fluid simulation's own handler (damage, splashes, lift) answers to; this
// plain record stands in where no water is linked. It replaces the obsolete
// WaterContactTrigger.
#include "engine/core/Component.h"
#include "engine/reflect/TypeBuilder.h"

class FluidContactHandler : public Component {
 public:
  static constexpr float BaseDamage = 21.0f;
  static constexpr float TsunamiHeight = 0.5f;
  static constexpr float TsunamiForce = 150.0f;
  static constexpr float RandomSplashRate = 3.3333333f;

  // Measure the water against the object's base point instead of the ground.
  bool measureFromBase = false;
  // The water height measured in the previous frame (0 when dry).
  float lastSampleDepth = 0.0f;

  static void DescribeType(Reflect::TypeBuilder<FluidContactHandler>& t) {
    t.Base<Component>();
    t.FullName("HYDRIX.FluidContactHandlerRecord");
    t.Field("measureFromBase", &FluidContactHandler::measureFromBase);
  }
};
