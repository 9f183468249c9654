#pragma once
// Who receives the texels of a water read-back request.
#include <vector>

#include "engine/math/Color.h"

namespace HYDRIX {

class HydrixSimulation;

class ISampleHandler {
 public:
  virtual ~ISampleHandler() = default;
  // One colour per slot of the request, in the order they were drawn.
  virtual void HandleSamples(HydrixSimulation* simulation, const std::vector<Color>& samples) = 0;
};

}  // namespace HYDRIX
