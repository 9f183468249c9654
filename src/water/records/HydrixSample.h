#pragma once
// A point probe of the water simulation. Its readings come back from the
// simulation at least one frame late; the foundation reads the water
// surface height from it.
#include "engine/core/Component.h"
#include "engine/reflect/TypeBuilder.h"

namespace HYDRIX {

class HydrixSample : public Component {
 public:
  // World height of the ground under the probe, and the water depth over
  // it, from the last completed read-back.
  float groundHeight = 0.0f;
  float fluidDepth = 0.0f;

  float GroundHeight() const { return groundHeight; }
  float FluidDepth() const { return fluidDepth; }
  // The world height of the water surface at the probe.
  float FluidHeight() const { return groundHeight + fluidDepth; }

  static void DescribeType(Reflect::TypeBuilder<HydrixSample>& t) {
    t.Base<Component>();
    t.FullName("HYDRIX.HydrixSample");
    t.Field("groundHeight", &HydrixSample::groundHeight);
    t.Field("fluidDepth", &HydrixSample::fluidDepth);
  }
};

}  // namespace HYDRIX
