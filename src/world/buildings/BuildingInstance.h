#pragma once
// The saved record of one city building: its origin tile (the footprint's
// lowest x and y), facing, type, construction state, floors and texture.
// A city's buildings are saved as one array of these per city and level.
#include "engine/reflect/TypeBuilder.h"
#include "foundation/rules/Enumerations.h"
#include "world/buildings/BuildingConstructionState.h"
#include "world/buildings/SimpleBuildingInstance.h"

namespace City {

class BuildingInstance {
 public:
  int x = 0;
  int y = 0;
  Direction direction = Direction::North;  // East and West swap the type's width and length
  int buildingTypeIndex = 0;
  BuildingConstructionState constructionState = BuildingConstructionState::UnderConstruction;
  int height = 0;         // floors; 0 or less keeps the template's own
  int textureIndex = -1;  // not chosen yet

  BuildingInstance() = default;
  BuildingInstance(Direction direction, int buildingIndex) : direction(direction), buildingTypeIndex(buildingIndex) {}
  // From the record of early saves.
  explicit BuildingInstance(const SimpleBuildingInstance& old)
      : x(old.x),
        y(old.y),
        direction(old.direction),
        buildingTypeIndex(old.buildingTypeIndex),
        constructionState(old.constructionState),
        height(old.height),
        textureIndex(old.textureIndex) {}

  bool operator==(const BuildingInstance&) const = default;

  static void DescribeType(Reflect::TypeBuilder<BuildingInstance>& t) {
    t.Field("x", &BuildingInstance::x);
    t.Field("y", &BuildingInstance::y);
    t.Field("direction", &BuildingInstance::direction);
    t.Field("buildingTypeIndex", &BuildingInstance::buildingTypeIndex);
    t.Field("constructionState", &BuildingInstance::constructionState);
    t.Field("height", &BuildingInstance::height);
    t.Field("textureIndex", &BuildingInstance::textureIndex);
  }
};

}  // namespace City
