/*
 * Loads the real City scene and checks that its authored references and settings arrive, then
 * generates a world and plants a tree in it. The asserts on pointers and counts come before the
 * code that relies on them.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/physics/HeightFieldCollider.h"
#include "engine/render/Terrain.h"
#include "engine/scene/SceneManager.h"
#include "support/EngineFixture.h"
#include "world/terrain/WorldBehaviour.h"
#include "world/terrain/WorldCenter.h"

using CityScene = EngineTest;

TEST_F(CityScene, TheAuthoredSceneBuildsAWorld) {
  // The world's seeds are drawn from the shared generator: pinned, so that
  // the draws of earlier tests and of the scene's props do not choose them.
  Random::InitState(12345);
  SceneManager::LoadScene("City");
  // Gives the scene's components a few frames to start before the world is inspected.
  Frames(5);
  auto* world = FindFirstObjectOfType<City::WorldBehaviour>();
  ASSERT_NE(world, nullptr);
  ASSERT_NE(world->terrain.Get(), nullptr);
  EXPECT_EQ(world->terrain.Get()->gameObject()->layer(), 8);
  EXPECT_NE(world->terrain.Get()->GetComponent<TerrainCollider>(), nullptr);
  EXPECT_NE(world->mask.Get(), nullptr);
  EXPECT_EQ(world->worldData.heightMapSize, 33);
  EXPECT_EQ(world->worldData.heightPerTile, 0.5f);
  EXPECT_EQ(world->worldData.tileWidth, 2);
  ASSERT_EQ(world->treeTypes.size(), 3u);
  const TerrainData& data = *world->terrain.Get()->terrainData;
  ASSERT_EQ(data.alphamapLayers(), 5);
  EXPECT_EQ(data.terrainLayers()[1].name, "Edge");
  ASSERT_EQ(data.treePrototypes().size(), 3u);
  // A prototype that lost its prefab would still be counted above, so each one is looked at.
  for (const TreePrototype& p : data.treePrototypes()) EXPECT_NE(p.prefab.Get(), nullptr);

  world->Generate(true, true);
  Frames(120);
  EXPECT_FALSE(world->forestedAreas.empty());
  EXPECT_GT(data.treeInstanceCount(), 0);
  world->HandPlantTree(16, 16, false);
  Frames(120);
  // Checked near the end, so that errors logged while generating or planting fail the test as
  // well.
  EXPECT_EQ(log->Count(LogLevel::Error), 0);
  auto* centre = FindFirstObjectOfType<City::WorldCenter>();
  ASSERT_NE(centre, nullptr);
}
