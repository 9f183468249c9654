#include <gtest/gtest.h>

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/render/Material.h"
#include "engine/render/Projector.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Templates.h"
#include "support/EngineFixture.h"
#include "world/buildings/BuildingManager.h"
#include "world/buildings/SimpleBuildingBehaviour.h"
#include "world/props/PropManager.h"
#include "world/roads/RoadManager.h"
#include "world/roads/Truck.h"
#include "world/terrain/WorldBehaviour.h"

using CityRoads = EngineTest;

TEST_F(CityRoads, TheSceneBuildsRoadsAndSendsTrucks) {
  SceneManager::LoadScene("City");
  Frames(2);
  auto* roads = FindFirstObjectOfType<City::RoadManager>();
  ASSERT_NE(roads, nullptr);
  ASSERT_NE(roads->projector.Get(), nullptr);
  ASSERT_NE(roads->projector->material, nullptr);
  EXPECT_EQ(roads->projector->material->GetTexture("_ShadowTex"), roads->texture());
  EXPECT_EQ(roads->texture()->filterMode, FilterMode::Point);
  EXPECT_EQ(roads->texture()->wrapMode, TextureWrapMode::Clamp);

  City::BuildingManager* manager = roads->buildingManager.Get();
  City::WorldBehaviour* world = roads->world.Get();
  ASSERT_NE(manager, nullptr);
  ASSERT_NE(world, nullptr);
  world->worldData.hillyness = 0;
  world->Generate(true, false);
  for (int& h : world->worldData.heightMap) h = 3;
  world->worldData.waterLevel = 0;
  world->forestedAreas.clear();
  int hi, lo;
  float avg;
  world->ResetHeightmap(hi, lo, avg);
  for (int i = 0; i < 4; ++i)
    ASSERT_NE(manager->ConstructBuildingInTile(4 + 5 * i, 6, i % 3, Direction::North, 2,
                                               City::BuildingConstructionState::Complete, true, false),
              nullptr);
  roads->Build();
  ASSERT_TRUE(roads->initialized());
  int road = 0;
  for (const Color& c : roads->texture()->GetPixels()) road += c.a > 0.5f;
  EXPECT_GT(road, 100);

  bool done = false;
  ASSERT_TRUE(roads->RequestRoad(City::ScheduledBuilding{20, 20, 0, Direction::North, 1},
                                 [&](const City::ScheduledBuilding&) { done = true; }));
  EXPECT_EQ(FindObjectsOfType<City::Truck>().size(), 1u);
  Frames(30 * 30, 1.0f / 30.0f);
  EXPECT_TRUE(done);
  EXPECT_TRUE(FindObjectsOfType<City::Truck>().empty());
  EXPECT_EQ(log->Count(LogLevel::Error), 0);
}

TEST_F(CityRoads, TheTruckTemplateBlowsUpWithASound) {
  GameObject& t = Templates::Require("Truck");
  auto* truck = Instantiate(*t.GetComponent<City::Truck>(), Vector3(10, 0, 10), Quaternion::identity());
  ASSERT_NE(truck, nullptr);
  EXPECT_TRUE(static_cast<bool>(truck->explosionSound));
  Frames(2);
  truck->TakeDamage(50, DamageType::Meteor);
  EXPECT_TRUE(truck->IsDestroyed);
  GameObject* bang = GameObject::Find("TruckExplosion");
  ASSERT_NE(bang, nullptr);
  auto* source = bang->GetComponent<AudioSource>();
  ASSERT_NE(source, nullptr);
  EXPECT_NE(source->clip(), nullptr);
  EXPECT_FALSE(source->mute);
  EXPECT_EQ(log->Count(LogLevel::Error), 0);
}
