/*
 * Holds the plain value records for buildings, finished or planned. Each compares member by member
 * and lists its fields by name in DescribeType, which is how the reflection layer reaches them.
 * Data moves one way between the two building records: a SimpleBuildingInstance can be turned into
 * a BuildingInstance, not the reverse. ScheduledBuilding stands apart from them and is also the
 * plot that the road code hands around while a truck builds its road.
 */
#pragma once
// The saved record of one city building, and the older record that earlier
// save versions kept (read only by the save migration).
#include "engine/reflect/EnumInfo.h"
#include "engine/reflect/TypeBuilder.h"
#include "foundation/records/Direction.h"

namespace City {

REFLECT_ENUM(BuildingConstructionState, int, UnderConstruction = 0, Complete = 1)

struct SimpleBuildingInstance {
  // Has no counterpart in BuildingInstance, so it is lost on conversion.
  int key = 0;
  int x = 0;
  int y = 0;
  Direction direction = Direction::North;
  int buildingTypeIndex = 0;
  // Also lost on conversion; only constructionState carries the progress over.
  float amountLeftOnConstruction = 0.0f;
  BuildingConstructionState constructionState = BuildingConstructionState::UnderConstruction;
  int height = 0;
  int textureIndex = -1;

  bool operator==(const SimpleBuildingInstance&) const = default;

  static void DescribeType(Reflect::TypeBuilder<SimpleBuildingInstance>& t) {
    t.FullName("City.SimpleBuildingInstance");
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

struct BuildingInstance {
  int x = 0;
  int y = 0;
  Direction direction = Direction::North;
  int buildingTypeIndex = 0;
  BuildingConstructionState constructionState = BuildingConstructionState::UnderConstruction;
  int height = 0;
  // -1: not chosen yet.
  int textureIndex = -1;

  BuildingInstance() = default;
  // Leaves x and y at 0, the height at 0, the texture unchosen and the state UnderConstruction;
  // the caller has to fill in the place and the floors.
  BuildingInstance(Direction direction_, int buildingIndex) : direction(direction_), buildingTypeIndex(buildingIndex) {}
  // Explicit, so that an old record is never converted by accident in a call or an assignment.
  explicit BuildingInstance(const SimpleBuildingInstance& old)
      : x(old.x),
        y(old.y),
        direction(old.direction),
        buildingTypeIndex(old.buildingTypeIndex),
        constructionState(old.constructionState),
        height(old.height),
        textureIndex(old.textureIndex) {}
  // Compares each field, so the record of one building stops being equal to an earlier copy once
  // its state, height or texture changes.
  bool operator==(const BuildingInstance&) const = default;

  static void DescribeType(Reflect::TypeBuilder<BuildingInstance>& t) {
    t.FullName("City.BuildingInstance");
    t.Field("x", &BuildingInstance::x);
    t.Field("y", &BuildingInstance::y);
    t.Field("direction", &BuildingInstance::direction);
    t.Field("buildingTypeIndex", &BuildingInstance::buildingTypeIndex);
    t.Field("constructionState", &BuildingInstance::constructionState);
    t.Field("height", &BuildingInstance::height);
    t.Field("textureIndex", &BuildingInstance::textureIndex);
  }
};

// A building scheduled for construction; earlier save versions kept a list
// of them per city, which the migration only deletes.
struct ScheduledBuilding {
  int x = 0;
  int y = 0;
  int buildingIndex = 0;
  Direction direction = Direction::North;
  int height = 0;

  bool operator==(const ScheduledBuilding&) const = default;

  static void DescribeType(Reflect::TypeBuilder<ScheduledBuilding>& t) {
    t.FullName("City.ScheduledBuilding");
    t.Field("x", &ScheduledBuilding::x);
    t.Field("y", &ScheduledBuilding::y);
    t.Field("buildingIndex", &ScheduledBuilding::buildingIndex);
    t.Field("direction", &ScheduledBuilding::direction);
    t.Field("height", &ScheduledBuilding::height);
  }
};

}  // namespace City

REFLECT_EXTERN(City::BuildingInstance)
