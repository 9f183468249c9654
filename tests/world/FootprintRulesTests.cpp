/*
 * Checks how a building's footprint and records are read. GetTiles turns an origin with a width
 * and length into map tiles, GetBuildingDimensions answers 1 x 1 for an object that has no
 * building yet, and IsNonStationary looks for an attribute on the building's class. The two
 * classes registered below serve only that last check, one carrying the attribute and one deriving
 * from it.
 */
#include <gtest/gtest.h>

#include <vector>

#include "foundation/rules/WorldExtensions.h"
#include "world/buildings/SimpleBuildingBehaviour.h"
#include "support/EngineFixture.h"

namespace {
class MovingBuilding : public City::SimpleBuildingBehaviour {
 public:
  static void DescribeType(Reflect::TypeBuilder<MovingBuilding>& t) {
    t.Base<City::SimpleBuildingBehaviour>();
    t.Attribute(NonStationaryAttribute::Name);
  }
};
class DerivedFromMoving : public MovingBuilding {
 public:
  static void DescribeType(Reflect::TypeBuilder<DerivedFromMoving>& t) { t.Base<MovingBuilding>(); }
};
REGISTER_TYPE(MovingBuilding)
REGISTER_TYPE(DerivedFromMoving)

std::vector<City::MapTile> Tiles(const City::SimpleBuildingBehaviour& b) {
  std::vector<City::MapTile> out;
  for (City::MapTile t : GameExtensions::GetTiles(b)) out.push_back(t);
  return out;
}
}  // namespace

class FootprintRules : public EngineTest {};

TEST_F(FootprintRules, TilesOfABuilding) {
  auto* b = GameObject::Create("Building")->AddComponent<City::SimpleBuildingBehaviour>();
  b->width = 2;
  b->length = 3;
  b->instanceData.x = 4;
  b->instanceData.y = 7;
  // x is the outer step and y the inner one: a 2 x 3 footprint at (4, 7) gives x 4 with y 7 to 9,
  // then x 5.
  EXPECT_EQ(Tiles(*b), (std::vector<City::MapTile>{{4, 7}, {4, 8}, {4, 9}, {5, 7}, {5, 8}, {5, 9}}));
  b->length = 0;
  EXPECT_TRUE(Tiles(*b).empty());

  // The footprint is read as the walk goes on.
  b->length = 1;
  std::vector<City::MapTile> grown;
  for (City::MapTile t : GameExtensions::GetTiles(*b)) {
    grown.push_back(t);
    // At the starting width of 2 the walk would end after x 5. Widening it to 3 during the first
    // step must add x 6, which a size copied at the start would miss.
    b->width = 3;
  }
  EXPECT_EQ(grown, (std::vector<City::MapTile>{{4, 7}, {5, 7}, {6, 7}}));
}

TEST_F(FootprintRules, DimensionsAndMovingClasses) {
  GameObject* plain = GameObject::Create("Plain");
  EXPECT_EQ(Helpers::GetBuildingDimensions(*plain), Vector2Int(1, 1));
  auto* b = plain->AddComponent<City::SimpleBuildingBehaviour>();
  b->width = 3;
  b->length = 2;
  EXPECT_EQ(Helpers::GetBuildingDimensions(*plain), Vector2Int(3, 2));
  EXPECT_FALSE(Helpers::IsNonStationary(*b));
  EXPECT_TRUE(Helpers::IsNonStationary(*GameObject::Create("Ship")->AddComponent<MovingBuilding>()));
  EXPECT_FALSE(Helpers::IsNonStationary(*GameObject::Create("Sub")->AddComponent<DerivedFromMoving>()))
      << "only the building's own class counts";
}

TEST_F(FootprintRules, RecordsConvertFromTheOlderBuildingRecord) {
  City::SimpleBuildingInstance old;
  old.x = 3;
  old.y = 4;
  old.direction = Direction::West;
  old.buildingTypeIndex = 6;
  old.constructionState = City::BuildingConstructionState::Complete;
  old.height = 2;
  old.textureIndex = 5;
  City::BuildingInstance converted(old);
  EXPECT_EQ(converted.textureIndex, 5);
  EXPECT_EQ(converted.direction, Direction::West);
  // The default is -1, so a record that was never painted can't be mistaken for one with texture
  // 0.
  EXPECT_EQ(City::BuildingInstance().textureIndex, -1);
  EXPECT_EQ(Reflect::TypeOf<City::BuildingInstance>().fullName, "City.BuildingInstance");
}
