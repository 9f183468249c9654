#pragma once
// The component on every building of the city. The foundation reads its
// footprint and saved record; the building's behaviour is the world's.
#include "engine/core/Component.h"
#include "engine/reflect/TypeBuilder.h"
#include "world/records/BuildingInstance.h"

namespace City {

class SimpleBuildingBehaviour : public Component {
 public:
  // Footprint in tiles along x and y, already swapped for a turned direction.
  int width = 0;
  int length = 0;
  int height = 0;
  // Its saved record; x and y are the footprint's first tile.
  BuildingInstance instanceData;

  static void DescribeType(Reflect::TypeBuilder<SimpleBuildingBehaviour>& t) {
    t.Base<Component>();
    t.FullName("City.SimpleBuildingBehaviour");
    t.Field("width", &SimpleBuildingBehaviour::width);
    t.Field("length", &SimpleBuildingBehaviour::length);
    t.Field("height", &SimpleBuildingBehaviour::height);
    t.Field("instanceData", &SimpleBuildingBehaviour::instanceData);
  }
};

}  // namespace City
