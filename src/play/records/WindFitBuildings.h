#pragma once
// The buildings that the active objective fits the prevailing wind to, as
// the wind reads them: their world positions. The objective manager
// implements it; without one the wind fits every building of the city.
#include <vector>

#include "engine/math/Vector3.h"

class IWindFitBuildings {
 public:
  virtual ~IWindFitBuildings() = default;
  virtual std::vector<Vector3> FitBuildingPositions() const = 0;
};
