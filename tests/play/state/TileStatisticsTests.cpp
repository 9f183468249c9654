/*
 * Checks how the level hub counts land, water and building tiles, and when it counts them again.
 * The fixture lays a hub and a disaster manager over a small test world, so that a test can change
 * the ground or build and then read tileStatistics. A recount is either asked for directly, for
 * chosen kinds of tile, or follows on a frame after the world announces an edit.
 */
#include <gtest/gtest.h>

#include "../../world/buildings/BuildingFixture.h"
#include "GameStateFixture.h"
#include "disasters/kinds/Disaster.h"
#include "disasters/kinds/DisasterManager.h"

namespace {

// A set-piece disaster as the registry counts one.
struct StatisticsSetpiece : Disaster {
  ::DisasterType DisasterType() const override { return ::DisasterType::Volcano; }
  static void DescribeType(Reflect::TypeBuilder<StatisticsSetpiece>& t) { t.Base<Disaster>(); }
};

// The building fixture's flat, dry world with its registry, a disaster
// manager and the level hub over them (its datasets empty).
class TileStatisticsTest : public BuildingTest {
 protected:
  void SetUp() override {
    BuildingTest::SetUp();
    disasters = GameObject::Create("Disasters")->AddComponent<DisasterManager>();
    disasters->world = world;
    disasters->buildingManager = manager;
    // World, buildings and disasters are handed to the hub while it is being made, so all three
    // work on the same objects.
    state = MakeGameState<GameState>([this](GameState& s) {
      s.world = world;
      s.buildingManager = manager;
      s.disasterManager = disasters;
    });
  }

  DisasterManager* disasters = nullptr;
  GameState* state = nullptr;
};

}  // namespace

TEST_F(TileStatisticsTest, ABuildingCountsOncePerTileItCovers) {
  state->RecalculateTileStatistics(TileStatistics::Type::Everything);
  const TileStatistics empty = state->tileStatistics.Value();
  const int tiles = world->tileMapSize() * world->tileMapSize();
  EXPECT_EQ(empty.landTiles, tiles);
  EXPECT_EQ(empty.waterTiles, 0);
  EXPECT_EQ(empty.buildingCompletedTiles + empty.buildingUnderConstructionTiles, 0);
  ASSERT_NE(Build(5, 5, 3), nullptr);  // the 2 x 2 box
  // Only the building counts are asked for. One building on 2 x 2 tiles gives 4.
  state->RecalculateTileStatistics(TileStatistics::Type::Building);
  EXPECT_EQ(state->tileStatistics.Value().buildingCompletedTiles, 4);
  EXPECT_EQ(state->tileStatistics.Value().landTiles, tiles) << "the terrain counts keep their values";
}

TEST_F(TileStatisticsTest, EditsAreRecountedOnlyOnceTheCityStandsAndNotDuringASetpiece) {
  state->RecalculateTileStatistics(TileStatistics::Type::Everything);
  int announced = 0;
  state->TileStatisticsChanged().Add([&announced] { ++announced; });
  // This is the only change to the ground. The later announcements repeat the news without another
  // edit, so the water found at the end comes from here.
  SetHeight(3, 3, -2);
  world->OnWorldWasEdited.Invoke(true);
  Frame();
  EXPECT_EQ(announced, 0) << "not before the city is built";

  state->cityGenerationComplete = true;
  auto* setpiece = GameObject::Create("Volcano")->AddComponent<StatisticsSetpiece>();
  // The set-piece is registered by hand, which is enough for HasActiveSetpiece without running a
  // real volcano.
  disasters->RegisterDisaster(*setpiece);
  ASSERT_TRUE(disasters->HasActiveSetpiece());
  world->OnWorldWasEdited.Invoke(true);
  Frame();
  EXPECT_EQ(announced, 0) << "edits during a set-piece are not marked";
  EXPECT_EQ(state->tileStatistics.Value().waterTiles, 0);

  disasters->UnregisterDisaster(*setpiece);
  world->OnWorldWasEdited.Invoke(false);
  Frame();
  EXPECT_EQ(announced, 1);
  EXPECT_GT(state->tileStatistics.Value().waterTiles, 0);
  // No edit is announced before this frame, so the counter must stay at 1.
  Frame();
  EXPECT_EQ(announced, 1) << "one recount per marking";
}
