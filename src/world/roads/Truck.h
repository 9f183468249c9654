#pragma once
// The road-building truck: a kinematic box that drives a road's path one
// tile edge at a time while the road is painted behind it.
#include "toolkit/behaviours/RigidbodyBehaviour.h"

namespace City {

class Truck : public RigidbodyBehaviour {
 public:
  static void DescribeType(Reflect::TypeBuilder<Truck>& t);
};

}  // namespace City
