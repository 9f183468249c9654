#pragma once
// What the road network asks of city growth: the margin it keeps free along
// the map's border, and taking back a plot whose road could not be built
// (the truck was lost, or the path ran too long) so that it is tried again
// later. City growth implements it; without one the margin is 1 and a
// returned plot is simply dropped.
#include "world/records/BuildingInstance.h"

namespace City {

class IConstructionQueue {
 public:
  virtual ~IConstructionQueue() = default;
  virtual int Margin() const = 0;
  virtual void Enqueue(const ScheduledBuilding& plot) = 0;
};

}  // namespace City
