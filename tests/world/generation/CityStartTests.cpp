/*
 * Loads the whole City scene from a fixed random seed, waits for its level start, then runs the
 * game for a while and watches the city grow. The counts read just after the start are the
 * baseline for the checks at the end, so nothing may advance the scene between reading them and
 * the loop.
 */
#include <gtest/gtest.h>

#include "../LevelStart.h"
#include "engine/core/Random.h"
#include "engine/physics/Physics.h"
#include "engine/scene/SceneManager.h"
#include "foundation/rules/Constants.h"
#include "support/EngineFixture.h"
#include "world/buildings/BuildingManager.h"
#include "world/generation/CityGenerator.h"
#include "world/roads/RoadManager.h"
#include "world/roads/Truck.h"

using CityStartScene = EngineTest;

TEST_F(CityStartScene, TheCitySceneGeneratesACityThatGrowsWithRoadsAndTrucks) {
  // Seeded before the load, so that random draws made while the scene is generated start from the
  // same state.
  Random::InitState(21);
  // Trucks drive past standing buildings (a rule of the game's collision
  // table; set here so that this test does not depend on who loads it).
  Physics::IgnoreLayerCollision(static_cast<int>(Constants::Layers::Vehicles),
                                static_cast<int>(Constants::Layers::Building));
  SceneManager::LoadScene("City");
  ASSERT_TRUE(RunUntilLevelStarted(*engine));
  auto* generator = FindFirstObjectOfType<City::CityGenerator>();
  auto* roads = FindFirstObjectOfType<City::RoadManager>();
  auto* manager = FindFirstObjectOfType<City::BuildingManager>();
  ASSERT_NE(generator, nullptr);
  ASSERT_NE(roads, nullptr);
  ASSERT_NE(manager, nullptr);
  EXPECT_TRUE(roads->initialized());
  EXPECT_TRUE(generator->initialized());
  EXPECT_EQ(roads->ConstructionQueue(), generator);
  const int built = manager->BuildingCount();
  EXPECT_GT(built, 0);
  EXPECT_GT(generator->ScheduledBuildingCount(), 0) << "the plots beyond the radius wait";
  const int scheduled = generator->ScheduledBuildingCount();

  bool sawTruck = false;
  // 1200 frames of 1/30 s make 40 seconds of game time.
  for (int i = 0; i < 40 * 30; ++i) {
    Frame(1.0f / 30.0f);
    // A truck may be gone again by the last frame, so one sighting in any frame is kept.
    sawTruck = sawTruck || !FindObjectsOfType<City::Truck>().empty();
  }
  EXPECT_LT(generator->ScheduledBuildingCount(), scheduled) << "growth took plots";
  EXPECT_GT(manager->BuildingCount(), built) << "and no standing building was pushed off its place";
  EXPECT_TRUE(sawTruck);
  EXPECT_EQ(log->Count(LogLevel::Error), 0);
}
