#pragma once
// What lower libraries read of a building: its footprint and its saved
// record. The building itself, City::SimpleBuildingBehaviour, derives from
// this and lives in the world library (world/buildings/); the foundation's
// footprint rules take any building through this base.
#include "engine/core/Component.h"
#include "engine/reflect/TypeBuilder.h"
#include "world/records/BuildingInstance.h"

namespace City {

class BuildingFootprint : public Component {
 public:
  // Footprint in tiles along x and y, already swapped for a turned direction.
  int width = 0;
  int length = 0;
  // Floors; also the object's vertical scale.
  int height = 0;
  // Its saved record; x and y are the footprint's first tile.
  BuildingInstance instanceData;

  static void DescribeType(Reflect::TypeBuilder<BuildingFootprint>& t) {
    t.Base<Component>();
    t.FullName("City.BuildingFootprint");
    t.Field("width", &BuildingFootprint::width);
    t.Field("length", &BuildingFootprint::length);
    t.Field("height", &BuildingFootprint::height);
    t.Field("instanceData", &BuildingFootprint::instanceData);
  }
};

}  // namespace City
