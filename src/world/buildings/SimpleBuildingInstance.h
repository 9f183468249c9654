/*
 * Holds one placed building as a plain value: tile, facing, type index, construction progress,
 * height and texture, with a reflected field for each so that it can be read by name.
 */
#pragma once
// The building record of early saves, kept only so the save migration can
// read old cities and turn each into a BuildingInstance.
#include "engine/reflect/TypeBuilder.h"
#include "foundation/rules/Enumerations.h"
#include "world/buildings/BuildingConstructionState.h"

namespace City {

class SimpleBuildingInstance {
 public:
  int key = 0;  // tile key
  int x = 0;
  int y = 0;
  Direction direction = Direction::North;
  int buildingTypeIndex = 0;
  float amountLeftOnConstruction = 0.0f;
  BuildingConstructionState constructionState = BuildingConstructionState::UnderConstruction;
  int height = 0;
  int textureIndex = -1;

  SimpleBuildingInstance() = default;
  // Sets only facing and type; the tile stays at key 0, x 0, y 0 and the state UnderConstruction
  // until the caller fills them in.
  SimpleBuildingInstance(Direction direction, int buildingIndex) : direction(direction), buildingTypeIndex(buildingIndex) {}

  // Compares every field, amountLeftOnConstruction exactly, so the same building at two stages of
  // progress counts as two different records.
  bool operator==(const SimpleBuildingInstance&) const = default;

  static void DescribeType(Reflect::TypeBuilder<SimpleBuildingInstance>& t) {
    t.Field("key", &SimpleBuildingInstance::key);
    t.Field("x", &SimpleBuildingInstance::x);
    t.Field("y", &SimpleBuildingInstance::y);
    t.Field("direction", &SimpleBuildingInstance::direction);
    t.Field("buildingTypeIndex", &SimpleBuildingInstance::buildingTypeIndex);
    t.Field("amountLeftOnConstruction", &SimpleBuildingInstance::amountLeftOnConstruction);
    t.Field("constructionState", &SimpleBuildingInstance::constructionState);
    t.Field("height", &SimpleBuildingInstance::height);
    t.Field("textureIndex", &SimpleBuildingInstance::textureIndex);
  }
};

}  // namespace City
